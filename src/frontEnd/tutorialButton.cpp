/*
 * Builds a bordered panel with one label, sized from the screen and the height left below top, and
 * returns it with no parent and no touch handling attached.
 */
#include "frontEnd/tutorialButton.h"

#include "engine/display/display_object.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "frontEnd/uiParts.h"

namespace tutorialButton {

namespace display = engine::display;

TutorialButtonPtr create(float top) {
  auto t = std::make_shared<TutorialButton>();
  t->name = "tutorialButton";
  const float w = static_cast<float>(globals::W) - kInset;
  const float h = static_cast<float>(globals::H) - top - kInset;
  const float bottomGap = static_cast<float>(2 * gameVars.buttonMargin);
  // Placed by its centre, so the panel's lower edge stays 2 x buttonMargin above H whatever top
  // is.
  t->setPosition(static_cast<float>(globals::W) / 2, static_cast<float>(globals::H) - bottomGap - h / 2);
  t->inner = display::newGroup(t);
  t->panel = display::newRect(t->inner, 0, 0, w, h);
  t->panel->setFillColor(0, 0, 0);
  t->panel->setStrokeWidth(1);
  t->panel->setStrokeColor(uiParts::ui("button"));
  t->label = uiParts::text(t->inner, languages::get("PLAY TUTORIAL"), "bold", 40, 0, 0);
  return t;
}

}  // namespace tutorialButton
