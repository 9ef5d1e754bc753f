/*
 * Shows a black scene in which one group, holding figures, logo, buttons and text rows, moves up
 * and is followed by a thank-you text with confetti. The create handler builds a Roll under the
 * scene's view, and the hide handler finds it again through the weak g_current and tears it down.
 * Layout comes before timing, because the measured height of the filled group sets the length of
 * the move, and the end of that move starts the finale. There are two ways out, leave() and
 * musicEnded(); both test and clear the active flag, so whichever comes first decides the next
 * scene.
 */
#include "story/creditsRoll.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/shapes.h"
#include "engine/physics/body.h"
#include "engine/physics/physics.h"
#include "engine/platform/system.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "playServices/shapeGenerator.h"
#include "hero/endTumbit.h"
#include "hero/tumbitClone.h"
#include "playCore/gamepad.h"
#include "playCore/runFlow.h"
#include "story/creditsGameplay.h"
#include "story/creditsText.h"

namespace creditsRoll {

namespace display = engine::display;
using engine::Prop;

namespace {

// Weak, so this pointer never keeps a roll alive: once its owners let go, current() gives nullptr.
std::weak_ptr<Roll> g_current;
// Counted up for each roll, so every roll has its own tag and cancelling by tag in teardown()
// can't touch the timers or tweens of another one.
int g_serial = 0;
engine::audio::Sound g_music;

const display::Color kWhite{1, 1, 1};
const display::Color kGreyText{kGrey, kGrey, kGrey};

float buttonInset() { return float(gameVars.buttonMargin + gameVars.buttonGap); }

// The anchor decides which way the text grows from x: 0 starts it there, 0.5 centres it and 1 ends
// it there. The two-column rows rely on this to keep their gap at any text length.
display::TextPtr text(const engine::GroupPtr& g, const std::string& s, float x, float y, const std::string& font,
                      float size, float anchorX = 0.5f) {
  auto t = display::newText(g, s, x, y, display::Font(font), size);
  t->setAnchor(anchorX, 0.5f);
  t->setFillColor(kWhite);
  return t;
}

void openLink(const std::string& name) {
  const std::string address = linkAddress(name);
  // An empty address ends the test early, so openURL is called only for a link that has one. Both
  // failures log the link's name, not its address.
  if (address.empty() || !engine::platform::openURL(address))
    engine::log::printf("credits: the %s link could not be opened", name.c_str());
}

// The underline of a name: a line half the text's height plus 2 px below
// its middle, as wide as the text.
void underline(const engine::GroupPtr& g, const display::TextPtr& t, const display::Color& c, float below) {
  const float w = t->width();
  // The anchor is taken back out to find the left edge. A text 150 px wide at x = 400 with anchor
  // 1 gives 400 - 150 = 250, so the line runs from 250 to 400; with anchor 0 it runs from 400 to
  // 550.
  const float left = t->x() - t->anchorX() * w;
  auto line = display::newLine(g, left, t->y() + below, left + w, t->y() + below);
  line->setStrokeColor(c);
  line->setStrokeWidth(1);
}

}  // namespace

// For h = 3000, D is 3000 / 15 * 1000 = 200000 ms, the move lasts from 6000 to 206000 and the fade
// starts at 205000. The fade ends together with the move only because kFadeAfterMs plus kFadeMs
// equals kScrollDelayMs, so these three have to be changed together.
ScrollTimes scrollTimes(double h) {
  ScrollTimes t;
  t.D = h / kPxPerSecond * 1000;
  t.moveStart = kScrollDelayMs;
  t.moveEnd = kScrollDelayMs + t.D;
  t.fadeStart = t.D + kFadeAfterMs;
  t.finale = t.moveEnd;
  return t;
}

std::string linkAddress(std::string_view name) {
  // Our own pages, from the settings: only these are ever opened here.
  const auto& g = globals::game;
  if (name == "website") return g.webAddress;
  if (name == "twitter") return g.twitterAddress;
  if (name == "reddit") return g.redditAddress;
  if (name == "facebook") return g.facebookAddress;
  if (name == "music") return g.musicShopAddress;
  // An unknown name gives an empty string, which openLink() treats as a link that can't be opened.
  return {};
}

RollPtr current() { return g_current.lock(); }

Roll::~Roll() = default;

// Building is a separate step after make_shared because build() calls shared_from_this(), which
// needs a shared_ptr that already owns the roll. The tag is also set first, since build() hands it
// to the timers and tweens.
RollPtr create(const engine::GroupPtr& view) {
  auto r = std::make_shared<Roll>();
  r->name = "creditsRoll";
  r->tag_ = "creditsRoll" + std::to_string(++g_serial);
  g_current = r;
  if (view) view->insert(r);
  r->build(view);
  return r;
}

void Roll::build(const engine::GroupPtr&) {
  // 1.
  engine::scenes::removeHidden();
  engine::physics::start();
  engine::physics::setGravity(0, 10);
  gamepad::resetButtonMaps();
  auto pad = gamepad::create();
  active = true;
  // Read before the roll's own scheme is set on the next line; leave() puts this value back.
  rememberedScheme = colorSchemes::getScheme();
  colorSchemes::setScheme(kRollScheme, true);

  // 2.
  const float W = float(globals::W), H = float(globals::H);
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  // Inserted first, so everything added later is drawn over it.
  auto bg = display::newRect(std::static_pointer_cast<engine::Group>(shared_from_this()), cx, cy, W, H);
  bg->setFillColor(display::Color(0, 0, 0));
  // Scaled about its centre, the background reaches a tenth of the screen's size past each edge.
  if (globals::Platform.android) bg->setScale(1.2f, 1.2f);
  sounds::play("boom");
  engine::audio::stop(sounds::kMenuChannel1);
  engine::audio::stop(sounds::kMenuChannel2);

  // 3.
  if (globals::gameSettings.musicOn) startMusic();

  // 4. The menu button, the back key, the scroll and the navigation map.
  std::weak_ptr<Roll> weak = std::static_pointer_cast<Roll>(shared_from_this());
  backAction_ = [weak] {
    if (auto self = weak.lock(); self && !self->tornDown) self->leave();
  };
  menuButton = menuButtons::create({.sprite = "buttonMenu", .gameColor = true, .backButton = true, .fnc = backAction_});
  menuButton->setPosition(float(globals::SA.TL.x) + buttonInset() + menuButtons::kSize / 2,
                          float(globals::SA.TL.y) + buttonInset() + menuButtons::kSize / 2);
  globals::backButtonFunction = backAction_;
  buildScroll();
  // The insertion order is the drawing order: the button goes in after the scroll so that the rows
  // pass beneath it, and the confetti and the thank-you text come above both.
  insert(menuButton);
  confetti = engine::Group::create();
  confetti->name = "confettiLayer";
  insert(confetti);
  thankYou = text(std::static_pointer_cast<engine::Group>(shared_from_this()),
                  helperFunctions::addCharacterSpaces(languages::get("THANK YOU")), cx, cy, languages::font.bold,
                  kThankYouSize);
  thankYou->name = kThankYouName;
  thankYou->setVisible(false);
  if (globals::Platform.hasController) {
    using E = gamepad::NavigationEntry;
    // This has to follow buildScroll(), which makes the three link buttons; before that their
    // pointers are still null.
    pad->setNavigation({E{menuButton, menuButton, musicButton, musicButton, menuButton},
                        E{musicButton, menuButton, twitterButton, menuButton, menuButton},
                        E{twitterButton, menuButton, facebookButton, menuButton, musicButton},
                        E{facebookButton, menuButton, menuButton, menuButton, twitterButton}},
                       1);
  }

  // 5. The scroll.
  scrollHeight = scroll->height();
  // Measured only now that every row is in the group. Anything added to the scroll later would not
  // be counted in the distance or the duration.
  times = scrollTimes(scrollHeight);
  // The distance and the duration both come from the height, so a longer list takes more time but
  // keeps the same average pace of 15 px a second.
  engine::tweens::to(scroll, {{Prop::y, float(-scrollHeight)}},
                     {.time = times.D, .delay = times.moveStart, .onComplete = [weak] {
                        if (auto self = weak.lock(); self && !self->tornDown) self->startFinale();
                      },
                      .tag = tag_});
  engine::tweens::to(scroll, {{Prop::alpha, kFaded}}, {.time = kFadeMs, .delay = times.fadeStart, .tag = tag_});
}

void Roll::buildScroll() {
  const float H = float(globals::H);
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  scroll = engine::Group::create();
  scroll->name = kScrollName;
  insert(scroll);

  // Five hopping figures, right and left in turn.
  for (int i = 1; i <= 5; ++i) {
    auto f = endTumbit::create(true);
    scroll->insert(f);
    // Odd figures stand 220 px right of the centre and even ones 220 px left, 200 px apart in
    // height: the first is at y = 400, the second at 600 and the fifth at 1200.
    f->setPosition(cx + (i % 2 == 1 ? kFigureSide : -kFigureSide), 200 + kFigureStep * float(i));
  }
  // The logo with its figure.
  auto logo = engine::Group::create();
  scroll->insert(logo);
  logo->setPosition(cx, cy - 70);
  logo->insert(shapeGenerator::create("bigLogoShape.json", {}, true, true));
  auto figure = tumbitClone::create();
  logo->insert(figure);
  figure->setPosition(23, -25);
  figure->setAnimation("stand");
  figure->play();
  // The version, the studio line and the authors.
  text(scroll, helperFunctions::addCharacterSpaces("V " + globals::game.version), cx, cy - 10,
       languages::font.boldNumber, kTextSize);
  text(scroll, languages::get("BY PELLWICK GAMES"), cx, cy + 30, languages::font.bold, kTextSize);
  text(scroll, "|", cx, cy + 60, languages::font.boldNumber, kTextSize);
  // The left name ends 5 px before the centre bar (anchor 1) and the right name starts 5 px after
  // it (anchor 0), so the bar stays in the middle whatever the names' widths.
  for (auto [name, x, ax] : {std::tuple{kAuthorLeft, cx - kAuthorGap, 1.f}, {kAuthorRight, cx + kAuthorGap, 0.f}}) {
    auto t = text(scroll, name, x, cy + 60, languages::font.boldNumber, kTextSize, ax);
    underline(scroll, t, kWhite, t->height() / 2 + 2);
  }
  // The link buttons, scrolling away with the rest.
  auto linkButton = [&](const char* sprite, const char* link, float x) {
    // The callback owns a copy of the link name and doesn't use the roll, so it needs no weak
    // pointer.
    auto b = menuButtons::create({.sprite = sprite, .gameColor = true, .fnc = [name = std::string(link)] {
                                    openLink(name);
                                  }});
    scroll->insert(b);
    b->setPosition(x, H - kButtonsUp);
    return b;
  };
  musicButton = linkButton("buttonMusic", "music", cx - kButtonsApart);
  twitterButton = linkButton("buttonTwitter", "twitter", cx);
  facebookButton = linkButton("buttonFacebook", "facebook", cx + kButtonsApart);

  // The rows, from just below the screen.
  const auto rows = creditsText::get();
  for (size_t k = 0; k < rows.size(); ++k) {
    const auto& row = rows[k];
    // The position comes from the row's index, so skipped rows still take up their 30 px. With H =
    // 640 the first row is at 670 and the fourth at 760.
    const float y = H + kRowStep * float(k + 1);
    // This tests whether a credit is present, not whether it has text: a row with an empty credit
    // would still get the bar and the two columns.
    if (row.credit) {
      auto bar = text(scroll, "|", cx, y, languages::font.boldNumber, kTextSize);
      bar->setFillColor(kGreyText);
      auto label = text(scroll, row.label, cx - kRowGap, y, languages::font.bold, kTextSize, 1.f);
      label->setFillColor(kGreyText);
      text(scroll, *row.credit, cx + kRowGap, y, languages::font.bold, kTextSize, 0.f);
      continue;
    }
    // A spacer draws nothing; its gap is already in the y of the rows after it.
    if (row.label.empty()) continue;
    auto t = text(scroll, row.label, cx, y, languages::font.bold, row.bold ? kHeadingSize : kTextSize);
    if (!row.url) continue;
    const float w = t->width();
    auto line = display::newLine(scroll, cx - w / 2, y + t->height() / 2 + 2, cx + w / 2, y + t->height() / 2 + 2);
    line->setStrokeColor(display::Color(kGrey, kGrey, kGrey, 0.5f));
    line->setStrokeWidth(1);
    // The touch area is larger than the text: one and a half times its width and 75 px high. That
    // is 37.5 px above and below the middle, which reaches over the neighbouring rows 30 px away,
    // so two link rows in succession would overlap.
    auto area = display::newRect(scroll, cx, y, w * kLinkAreaWidthFactor, kLinkAreaHeight);
    area->name = kLinkAreaName;
    area->setVisible(false);
    // Needed because the area is invisible: it has to take touches without being drawn.
    area->setHitTestable(true);
    area->addTouchListener([name = *row.url](engine::TouchEvent& e) {
      // Opens on release only, so one tap opens the page once and not in each phase of the touch.
      if (e.phase == engine::TouchPhase::ended) openLink(name);
      return true;
    });
  }
}

void Roll::startMusic() {
  std::weak_ptr<Roll> weak = std::static_pointer_cast<Roll>(shared_from_this());
  engine::timers::performWithDelay(
      kMusicDelayMs,
      [weak] {
        auto self = weak.lock();
        // The player may leave during the delay; then no music is started over the next scene.
        if (!self || !self->active) return;
        // The handle outlives a roll, so the stream of an earlier one is released here before the
        // handle is overwritten.
        if (g_music) engine::audio::dispose(g_music);
        g_music = engine::audio::loadStream(creditsGameplay::creditsMusicPath());
        engine::audio::PlayOptions once;
        once.channel = sounds::kMusicChannel;
        once.onComplete = [weak](const engine::audio::Completion& c) {
          if (!c.completed) return;  // a stop is not the music's end
          if (auto self = weak.lock()) self->musicEnded();
        };
        engine::audio::play(g_music, once);
      },
      {.tag = tag_});
}

// The active flag is cleared before the scene changes, so a back key or a second call during the
// change does nothing. Unlike leave(), this way out doesn't set the remembered scheme.
void Roll::musicEnded() {
  if (!active) return;
  active = false;
  removeBackAction();
  runFlow::enterScene(kNextScene);
  // The scene is removed only if it is no longer the current one, so it is never taken away while
  // still on show.
  if (engine::scenes::currentName() != kSceneName) engine::scenes::removeScene(kSceneName);
}

void Roll::removeBackAction() {
  globals::backButtonFunction = nullptr;
  gamepad::resetButtonMaps();
}

void Roll::leave() {
  if (!active) return;
  removeBackAction();
  active = false;
  // Done before the title scene is entered, so that scene starts with the player's scheme already
  // set.
  colorSchemes::setScheme(rememberedScheme, true);
  runFlow::enterScene(runFlow::kTitleScene);
  if (engine::scenes::currentName() != kSceneName) engine::scenes::removeScene(kSceneName);
}

void Roll::startFinale() {
  // This method is public and also called at the end of the move, so the flag keeps a second call
  // from starting a second confetti timer.
  if (finaleStarted || tornDown) return;
  finaleStarted = true;
  engine::tweens::to(scroll, {{Prop::alpha, kFaded}}, {.time = kFadeMs, .tag = tag_});
  thankYou->setVisible(true);
  // Set after the text is made visible, so that the fade has a nearly transparent start and the
  // text doesn't appear at full strength.
  thankYou->setAlpha(kFaded);
  thankYou->toFront();
  engine::tweens::to(thankYou, {{Prop::alpha, 1}}, {.time = kFadeMs, .tag = tag_});
  std::weak_ptr<Roll> weak = std::static_pointer_cast<Roll>(shared_from_this());
  // 120 ticks of 250 ms make 30 seconds, and with a chance of one in three about 40 bursts are to
  // be expected.
  finaleTimer = engine::timers::performWithDelay(
      kConfettiEveryMs,
      [weak] {
        auto self = weak.lock();
        if (!self || self->tornDown || self->isRemoved()) return;
        if (engine::random::upTo(kConfettiChance) == 1) self->confettiBurst();
      },
      {.iterations = kConfettiTimes, .tag = tag_});
}

void Roll::confettiBurst() {
  if (tornDown || !confetti) return;
  ++bursts;
  // Picked once per burst, outside the loop, so all its squares fly out from the same point.
  const float x = float(engine::random::intRange(1, int(globals::W)));
  const float y = float(engine::random::intRange(1, int(globals::H)));
  const int n = engine::random::intRange(kConfettiMin, kConfettiMax);
  burstSizes.push_back(n);
  for (int i = 0; i < n; ++i) {
    const float side = float(engine::random::intRange(4, 10));
    auto sq = display::newRect(confetti, x, y, side, side);
    sq->name = kConfettiName;
    sq->setFillColor(kWhite);
    sq->setAlpha(float(engine::random::intRange(3, 8)) / 10.f);
    auto fixture = engine::physics::FixtureDef::box(side, side);
    // A sensor reports contacts but doesn't push, so squares starting on top of each other don't
    // knock one another away.
    fixture.isSensor = true;
    if (auto body = engine::physics::addBody(sq, engine::physics::BodyType::dynamicBody, {fixture})) {
      body->setAngularVelocity(float(engine::random::intRange(-1000, 1000)));
      body->setLinearDamping(float(engine::random::intRange(10, 20)) / 10.f);
      const double speed = engine::random::intRange(200, 800);
      // A random direction and speed are turned into x and y parts, each rounded up to a whole
      // number. A speed of 300 at 45 degrees gives 212.13 for both, so (213, 213); at 225 degrees
      // it gives (-212, -212).
      const double angle = engine::random::intRange(0, 359) * M_PI / 180;
      body->setLinearVelocity(float(std::ceil(std::cos(angle) * speed)), float(std::ceil(std::sin(angle) * speed)));
    }
    engine::NodeWeak weak = sq;
    // Each square waits up to a second and then fades for one, so it is gone about two seconds
    // after its burst. Its body is removed before the square itself, and the weak pointer skips a
    // square that no longer exists.
    engine::tweens::to(sq, {{Prop::alpha, kFaded}},
                       {.time = kFadeMs, .delay = double(engine::random::intRange(1, 1000)), .onComplete = [weak] {
                          if (auto s = weak.lock()) {
                            engine::physics::removeBody(s);
                            s->removeSelf();
                          }
                        }});
  }
}

void Roll::teardown() {
  if (tornDown) return;
  // Set before anything is cancelled, so a callback that still runs finds the flag and returns.
  tornDown = true;
  active = false;
  if (finaleTimer) engine::timers::cancel(finaleTimer);
  finaleTimer = 0;
  // This also drops a music start that is still waiting and the move whose end would begin the
  // finale.
  engine::timers::cancelTag(tag_);
  engine::tweens::cancelTag(tag_);
  // Still ours (the roll left some other way): the back key forgets it.
  if (globals::backButtonFunction && backAction_) removeBackAction();
  if (auto pad = gamepad::instance()) pad->destroy();
  engine::physics::stop();
}

void defineScene() {
  engine::scenes::define(kSceneName, engine::scenes::Handlers{
                                         .create = [](engine::scenes::SceneEvent& e) { create(e.view); },
                                         .hide =
                                             [](engine::scenes::SceneEvent&) {
                                               if (auto r = current()) r->teardown();
                                             },
                                     });
}

}  // namespace creditsRoll
