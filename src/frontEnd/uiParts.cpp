/*
 * Builds sprites and texts for screen pieces, tints them from the interface colour scheme and runs
 * the icon flash. Both uiSprite forms end in sheetSprite, and every tint here goes through tintUI,
 * which skips a null object. The flash keeps its state in the caller's FlashIcon records:
 * flashIcons marks them and stores two timer ids, tintFlag holds back while the mark is set, and
 * stopFlash clears both.
 */
#include "frontEnd/uiParts.h"

#include "foundation/colorSchemes.h"
#include "foundation/languages.h"
#include "foundation/spriteManager.h"

namespace uiParts {

namespace display = engine::display;

display::SpritePtr sheetSprite(const engine::GroupPtr& parent, const SpriteManager::ImageSheetPtr& sheet,
                               std::vector<display::SpriteSequence> sequences) {
  if (sheet) return display::newSprite(parent, sheet, std::move(sequences));
  // Headless tests without the sheets still get a sprite of the right kind.
  display::SheetOptions none;
  none.frames.push_back({0, 0, 16, 16});
  display::SpriteSequence seq;
  // Only the first sequence's name survives; its frame names are dropped because the blank sheet
  // has one unnamed frame.
  seq.name = sequences.empty() ? "frames" : sequences.front().name;
  return display::newSprite(parent, display::ImageSheet::tableOnly(std::move(none), "missing"), {seq});
}

display::SpritePtr uiSprite(const engine::GroupPtr& parent, const std::vector<std::string>& frames) {
  display::SpriteSequence seq;
  seq.name = "frames";
  seq.frameNames = frames;
  return sheetSprite(parent, spriteManager.gameUiSpritesheet, {seq});
}

display::SpritePtr uiSprite(const engine::GroupPtr& parent, std::string_view frame) {
  return uiSprite(parent, std::vector<std::string>{std::string(frame)});
}

display::Color ui(std::string_view key, float alpha) { return colors::toColor(colorSchemes::getUI(key), alpha); }

void tintUI(const std::shared_ptr<display::DisplayObject>& o, std::string_view key, float alpha) {
  if (o) o->setFillColor(ui(key, alpha));
}

std::string fontFace(const std::string& face) {
  const auto& f = languages::font;
  if (face == "boldNumber") return f.boldNumber;
  if (face == "light") return f.light;
  return f.bold;
}

display::TextPtr text(const engine::GroupPtr& parent, std::string_view s, const std::string& face, float size,
                      float x, float y, float ax, float ay) {
  display::TextOptions o;
  o.text = std::string(s);
  o.font = display::Font(fontFace(face));
  o.fontSize = size;
  auto t = display::newText(parent, o);
  t->setAnchor(ax, ay);
  t->setPosition(x, y);
  return t;
}

void tintFlag(FlashIcon& icon) {
  // A change of isOn during a flash therefore shows only when tintFlag is called again after it.
  if (icon.flashing) return;
  tintUI(icon.icon, icon.isOn ? "buttonIconOn" : "buttonIconOff");
}

void stopFlash(FlashIcon& icon) {
  engine::timers::cancel(icon.flashTimer1);
  engine::timers::cancel(icon.flashTimer2);
  icon.flashTimer1 = icon.flashTimer2 = 0;
  // Tested before the mark is cleared, so an icon that was not flashing keeps its colour.
  if (icon.flashing) tintUI(icon.icon, "buttonIconOn");
  icon.flashing = false;
}

void flashIcons(const std::shared_ptr<void>& owner, const std::vector<FlashIcon*>& icons) {
  int slot = 0;
  std::weak_ptr<void> weakOwner = owner;
  for (FlashIcon* f : icons) {
    if (!f || !f->icon) continue;
    // Counted after the null check, so a missing icon leaves no gap: A, null, B start at 600 and
    // 1200 ms.
    ++slot;
    // Ends an earlier flash first, so its timers cannot tint against the new ones; it may leave
    // the icon on, hence the tint after it.
    stopFlash(*f);
    tintUI(f->icon, "buttonIconOff");
    f->flashing = true;
    // The records live in the piece that owns the timers: a timer that runs
    // has its piece, and so its record.
    f->flashTimer1 = engine::timers::performWithDelay(owner, kFlashSlotMs * slot, [weakOwner, f] {
      auto piece = weakOwner.lock();
      if (!piece) return;
      f->flashTimer2 = engine::timers::performWithDelay(
          kFlashToggleMs,
          [f](const engine::timers::TimerEvent& e) {
            // Odd counts turn the icon on, so counts 1 and 11 both do.
            tintUI(f->icon, e.count % 2 == 1 ? "buttonIconOn" : "buttonIconOff");
            if (e.count == kFlashToggles) f->flashing = false;
          },
          {.iterations = kFlashToggles, .owner = piece});
    });
  }
}

}  // namespace uiParts
