/*
 * Fetches a fixed list of files one after another and shows the progress in an overlay. create
 * builds the overlay and makes the first stepDownload call; after that the end of each request
 * calls stepDownload, which asks for the next file or, past the last one, saves the settings and
 * closes the overlay. The count and the callbacks live in a Download that the request handlers
 * share with the overlay, and they reach the overlay through a weak pointer. The dancers take no
 * part in this: their own tween completions keep them moving.
 */
#include "frontEnd/musicDownload.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/net/http.h"
#include "engine/platform/alert.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/spriteManager.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/uiParts.h"

namespace musicDownload {

namespace display = engine::display;
namespace tweens = engine::tweens;

std::string& hostAddress() {
  // The environment is read on the first call only. After that the returned reference is the one
  // stored value, so assigning through it changes the host for the requests that follow.
  static std::string a = [] {
    const char* env = std::getenv("TUMBIT_MUSIC_HOST");
    // A std::string must not be built from a null pointer, which getenv returns for an unset
    // variable.
    return std::string(env ? env : "");
  }();
  return a;
}

std::string fileName(int k) {
  // k counts from 1, so file 1 is element 0 of the table. Anything outside the table gives an
  // empty name instead of an out-of-range read.
  if (k < 1 || k > kFileCount) return {};
  return std::string(sounds::hqMusicFiles[size_t(k - 1)]) + sounds::kMusicFileExtension;
}

void alert(std::function<void()> onCancel, std::function<void()> onAccept) {
  engine::platform::showAlert("Download required", "72mb download - Wifi recommended", {"Cancel", "OK"},
                              [onCancel, onAccept](const engine::platform::AlertAnswer& a) {
                                // The index counts the labels above from 1; any other value falls
                                // through both tests.
                                if (a.index == 1 && onCancel) onCancel();
                                if (a.index == 2 && onAccept) onAccept();
                              });
}

namespace {

display::Color worldInfo() { return colors::toColor(colorSchemes::get("worldInfo")); }

std::string iOSParam() { return globals::Platform.iOS ? "true" : "nil"; }

}  // namespace

// What the requests hold: it outlives the overlay, so the end of a request
// under way is still handled after the player has closed it.
struct Download {
  int k = 0;           // files asked for so far
  bool wanted = true;  // cleared when the player closes the overlay
  Callbacks callbacks;
  // Weak because the overlay owns this object through download_; a strong pointer back would keep
  // both alive for good.
  std::weak_ptr<DownloadOverlay> overlay;
};

namespace {

// Declared ahead because requestFile and stepDownload lead to each other.
void stepDownload(const std::shared_ptr<Download>& d);

// Asks for file d->k. The handler's copy of d keeps the Download alive until the request is over,
// and name is captured by value because d->k may have moved on by then.
void requestFile(const std::shared_ptr<Download>& d) {
  const std::string name = fileName(d->k);
  auto path = engine::storage::pathFor(name, engine::storage::Root::documents);
  const std::string url = hostAddress() + kPath + name;
  // No owner: the request's end matters even once the overlay is gone.
  engine::net::download(url, path.value_or(name), [d, name](const engine::net::Event& e) {
    if (e.phase == engine::net::Phase::began) {
      engine::log::print("DOWNLOADING " + name);
      return;
    }
    // Events between began and ended are ignored; the bar moves by whole files only.
    if (e.phase != engine::net::Phase::ended) return;
    if (e.isError) {
      engine::log::print("Network error - download failed");
      // Done before wanted is looked at, so a failure turns the setting and the running flag off
      // even for a closed overlay.
      playerData.settings.set("useHQmusic", false);
      globals::gameSettings.hqMusic = false;
      playerData.settings.save();
      if (!d->wanted) return;
      // The caller hears failed at once. closed follows later, from the alert's answer or from the
      // close button, whichever comes first.
      if (auto o = d->overlay.lock()) o->failedAlert();
      if (auto cb = d->callbacks.failed) cb();
      return;
    }
    engine::log::print("Done");
    // Once wanted is cleared the chain ends here, and files already fetched are left where they
    // are.
    if (d->wanted) stepDownload(d);
  });
}

// On entry k is the number of files finished, so the bar is set before k moves on. With 16 files,
// the call after the fourth shows 4/16 = 0.25 and then asks for file 5; the call after the last
// shows 1, and k becomes 17, which ends the chain.
void stepDownload(const std::shared_ptr<Download>& d) {
  if (auto o = d->overlay.lock()) o->setProgress(double(d->k) / kFileCount);
  ++d->k;
  if (d->k <= kFileCount) {
    requestFile(d);
    return;
  }
  engine::log::print("COMPLETE");
  if (globals::gameSettings.analyticsOn) pellwick_analytics::logEvent("COMPLETE MUSIC DOWNLOAD", {{"iOS", iOSParam()}});
  menuSounds::play("gameBoySwitchOn");
  // Settings and running flags are all in place before completed is called, so the callback
  // already sees the new state.
  playerData.settings.set("useHQmusic", true);
  playerData.settings.set("hqMusic", 1);
  globals::gameSettings.hqMusic = true;
  sounds::forceNewMusicLoad = true;
  playerData.settings.save();
  d->wanted = false;
  // Here the overlay goes first and has put the back key's function back by the time completed
  // runs. closeByPlayer does it the other way round.
  if (auto o = d->overlay.lock()) o->destroy();
  if (auto cb = d->callbacks.completed) cb();
}

}  // namespace

// ---- the dancing pickups ------------------------------------------------------

DancerPtr createDancer(const engine::GroupPtr& parent) {
  auto d = std::shared_ptr<Dancer>(new Dancer());
  if (parent) parent->insert(d);
  d->name = "musicDancer";
  d->pickup_ = display::newGroup(d);
  display::SpriteSequence seq;
  seq.name = "frames";
  seq.frameNames = {"gameboyLayer02"};
  auto icon = uiParts::sheetSprite(d->pickup_, spriteManager.objectSpritesheet, {seq});
  icon->setFillColor(worldInfo());

  // The pool belongs to the dancer, so its create function holds the dancer weakly to avoid a
  // cycle.
  std::weak_ptr<Dancer> weak = d;
  d->notes_ = pool::createPool({.amountToPool = kNotes, .create = [weak]() -> engine::NodePtr {
                                  auto self = weak.lock();
                                  display::SpriteSequence s;
                                  s.name = "frames";
                                  // The picture is chosen when a pooled note is made, not per
                                  // flight, so a reused note keeps its shape.
                                  s.frameNames = {engine::random::intRange(1, 2) == 1 ? "note01" : "note02"};
                                  auto note = uiParts::sheetSprite(self, spriteManager.objectSpritesheet, {s});
                                  note->setFillColor(worldInfo());
                                  return note;
                                }});
  // loop calls shared_from_this, so it can start only once a shared pointer owns the dancer.
  d->loop();
  return d;
}

Dancer::~Dancer() = default;

void Dancer::destroy() {
  if (destroyed_) return;
  // Set before the tweens are cancelled, so a completion that still arrives does not start another
  // loop.
  destroyed_ = true;
  tweens::cancelAllOf(pickup_);
  if (notes_) notes_->destroy();
  removeSelf();
}

// One pass is two chained tweens, 300 ms in all, and the second one's completion calls loop again.
// The test at the top ends the dance when the dancer or its pickup has been removed, even without
// destroy.
void Dancer::loop() {
  if (destroyed_ || isRemoved() || !pickup_ || pickup_->isRemoved()) return;
  ++loops_;
  sendNote();
  // The tilt changes side every loop.
  const float tilt = loops_ % 2 == 1 ? kTilt : -kTilt;
  std::weak_ptr<Dancer> weak = std::static_pointer_cast<Dancer>(shared_from_this());
  tweens::to(pickup_, {{engine::Prop::y, -kLift}, {engine::Prop::rotation, tilt}},
             {.time = kHalfBeatMs, .easing = tweens::Ease::outQuad, .onComplete = [weak] {
                auto d = weak.lock();
                // Checked again between the halves, since the dancer may have been destroyed
                // during the rise.
                if (!d || d->destroyed_) return;
                tweens::to(d->pickup_, {{engine::Prop::y, 0}, {engine::Prop::rotation, 0}},
                           {.time = kHalfBeatMs, .easing = tweens::Ease::inQuad, .onComplete = [weak] {
                              if (auto self = weak.lock()) self->loop();
                            }});
              }});
}

// Sends one note outwards per loop. At one every 300 ms and at most 1000 ms of flight, no more
// than about four are out at once. When the pool has none to give, this beat simply goes without.
void Dancer::sendNote() {
  if (!notes_) return;
  auto note = notes_->get();
  if (!note || !note->object) return;
  auto n = note->object;
  n->setScale(kDancerScale, kDancerScale);
  // The angle lies within 45 degrees of the horizontal, and half the notes are turned round to the
  // left. For example 30 becomes 210, whose cosine is negative.
  double angle = engine::random::intRange(-45, 45);
  if (engine::random::intRange(1, 2) == 2) angle += 180;
  const double rad = angle * 3.14159265358979323846 / 180.0;
  const int start = engine::random::intRange(kNoteStartMin, kNoteStartMax);
  const int fly = engine::random::intRange(kNoteFlyMin, kNoteFlyMax);
  const int ms = engine::random::intRange(kNoteMsMin, kNoteMsMax);
  // Start and target lie on the same ray from the dancer's centre. At angle 0 with start 5 and fly
  // 10, x runs from 5 to 15 and y stays 0.
  const float cx = float(std::cos(rad)), cy = float(std::sin(rad));
  n->setPosition(cx * float(start), cy * float(start));
  // Weak, so a note whose pool was destroyed in mid-flight is skipped on landing.
  std::weak_ptr<pool::PooledObject> back = note;
  tweens::to(n, {{engine::Prop::x, cx * float(start + fly)}, {engine::Prop::y, cy * float(start + fly)}},
             {.time = double(ms), .easing = tweens::Ease::outQuad, .onComplete = [back] {
                if (auto p = back.lock()) p->init();
              }});
}

// ---- the overlay ----------------------------------------------------------------

DownloadOverlayPtr create(Callbacks callbacks) {
  if (globals::gameSettings.analyticsOn) pellwick_analytics::logEvent("START MUSIC DOWNLOAD", {{"iOS", iOSParam()}});
  auto o = std::shared_ptr<DownloadOverlay>(new DownloadOverlay());
  engine::stage()->insert(o);
  // The Download gets its callbacks and overlay pointer, and the parts are built, before
  // stepDownload starts the first request, whose handler relies on them.
  o->download_ = std::make_shared<Download>();
  o->download_->callbacks = std::move(callbacks);
  o->download_->overlay = o;
  o->build();
  stepDownload(o->download_);
  return o;
}

DownloadOverlay::~DownloadOverlay() = default;

void DownloadOverlay::build() {
  auto self = std::static_pointer_cast<DownloadOverlay>(shared_from_this());
  std::weak_ptr<DownloadOverlay> weak = self;
  name = "musicDownload";
  const float W = float(globals::W), H = float(globals::H);
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  // On Android both rectangles grow to 1.2 times W and H around the same centre, so each edge lies
  // a tenth of W or H further out.
  const float cover = globals::Platform.android ? kAndroidCover : 1.0f;

  // Invisible yet still hit-testable: its listener answers true to every touch, which keeps
  // touches from reaching the screen underneath.
  auto blocker = display::newRect(self, cx, cy, W * cover, H * cover);
  blocker->setVisible(false);
  blocker->setHitTestable(true);
  blocker->addTouchListener([](engine::TouchEvent&) { return true; });
  auto bg = display::newRect(self, cx, cy, W * cover, H * cover);
  bg->setFillColor(colors::toColor(colorSchemes::get("bg01")));

  const float inset = float(gameVars.buttonMargin + gameVars.buttonGap);
  closeButton_ = menuButtons::create({.sprite = "buttonClose", .backButton = true, .fnc = [weak] {
                                        if (auto o = weak.lock()) o->closeByPlayer();
                                      }});
  insert(closeButton_);
  closeButton_->setPosition(float(globals::SA.TL.x) + inset + menuButtons::kSize / 2,
                            float(globals::SA.TL.y) + inset + menuButtons::kSize / 2);
  // Kept so that destroy can hand the back key to its former function.
  previousBack_ = globals::backButtonFunction;
  globals::backButtonFunction = [weak] {
    globals::backButtonFunction = nullptr;
    if (auto o = weak.lock()) o->closeByPlayer();
  };

  heading_ = uiParts::text(self, languages::get("DOWNLOADING"), "bold", kHeadingSize, cx, cy - kHeadingGap, 0.5f, 1);
  heading_->setFillColor(worldInfo());

  frame_ = display::newRect(self, cx, cy + kFrameBelow, kFrameW, kFrameH);
  frame_->setFillColor(0, 0, 0);
  frame_->setStrokeColor(worldInfo());
  frame_->setStrokeWidth(kFrameStroke);
  // Anchored at its left edge, so a change of width grows it to the right. It starts 3 px inside
  // the 300 px frame, and the full 294 px leave 3 px at the other end.
  bar_ = display::newRect(self, cx - kFrameW / 2 + kBarInset, cy + kFrameBelow, kBarW, kBarH);
  bar_->setAnchor(0, 0.5f);
  bar_->setFillColor(worldInfo());
  setProgress(0);

  // At 180 px from the centre the dancers stand 30 px beyond the frame's ends, which are 150 px
  // out.
  for (float side : {-kDancerSide, kDancerSide}) {
    auto d = createDancer(self);
    d->setPosition(cx + side, cy + kDancerBelow);
    d->setScale(kDancerScale, kDancerScale);
    dancers_.push_back(d);
  }
}

void DownloadOverlay::setProgress(double p) {
  if (p > 1) p = 1;
  // Zero and negative values give a sliver of 2.94 px instead of an empty bar; 0.25 gives 73.5 px.
  if (p <= 0) p = kMinProgress;
  progress_ = p;
  if (bar_) bar_->setSize(kBarW * float(p), kBarH);
}

// Reached from the close button and the back key; destroyed_ lets only the first through. closed
// runs before destroy, which then overwrites globals::backButtonFunction, so a back function set
// inside closed does not last.
void DownloadOverlay::closeByPlayer() {
  if (destroyed_) return;
  if (download_) download_->wanted = false;
  if (download_)
    if (auto cb = download_->callbacks.closed) cb();
  destroy();
}

void DownloadOverlay::failedAlert() {
  std::weak_ptr<DownloadOverlay> weak = std::static_pointer_cast<DownloadOverlay>(shared_from_this());
  engine::platform::showAlert("Network error", "Something went wrong. Please try again", {"OK"},
                              [weak](const engine::platform::AlertAnswer&) {
                                // One button: any answer is that one.
                                auto o = weak.lock();
                                // If the overlay was closed while the alert stood, closed has
                                // already been called and must not run twice.
                                if (!o || o->destroyed_) return;
                                if (o->download_)
                                  if (auto cb = o->download_->callbacks.closed) cb();
                                o->destroy();
                              });
}

// Runs once, since a second pass would put an emptied previousBack_ on the back key. It leaves
// wanted alone: called directly during a download, the remaining files are still fetched and
// completed is still called. Only closeByPlayer stops the chain.
void DownloadOverlay::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  for (auto& d : dancers_) d->destroy();
  dancers_.clear();
  if (closeButton_) closeButton_->destroy();
  if (download_) download_->overlay.reset();
  // The back key goes back to the screen below (the settings overlay).
  globals::backButtonFunction = std::move(previousBack_);
  // Last, because this may drop the stage's reference. The callers here hold a locked pointer
  // meanwhile.
  removeSelf();
}

}  // namespace musicDownload
