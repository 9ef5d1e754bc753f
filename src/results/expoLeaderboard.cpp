/*
 * Fetches the ranked times of three boards over HTTP and draws them as columns, posts the locally
 * stored best times under a typed name, and builds the screen that holds the columns. A list reply
 * runs through parse(), which checks each entry with numberIn() and oneLine(), and reaches draw()
 * only when the reply as a whole is usable. Submissions form a queue in which the answer to one
 * post starts the next. The network callbacks hold weak pointers, so a late answer finds nothing
 * to act on once its object is gone. Screen and overlay are torn down through destroy(), which can
 * be called twice without harm.
 */
#include "results/expoLeaderboard.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/platform/activity.h"
#include "engine/platform/system.h"
#include "engine/storage/json.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "playServices/gameLogic.h"
#include "results/expoMenu.h"

namespace display = engine::display;
namespace net = engine::net;

namespace {

// Shared by the list reply and the submissions. A redirect status such as 302 counts as a failure
// here, just like a transport error.
bool answered(const net::Event& e) { return !e.isError && e.status >= 200 && e.status < 300; }

}  // namespace

// ---- the score lists ---------------------------------------------------------------------------

namespace expoScores {

// The whole text must be the number, apart from blanks around it and one leading plus: " +12.5 "
// gives 12.5, while "12abc" and a text of blanks give nothing.
std::optional<double> numberIn(const nlohmann::json& value) {
  double v = 0;
  if (value.is_number()) {
    v = value.get<double>();
  } else if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    if (a == std::string::npos) return std::nullopt;
    const char* first = s.data() + a;
    const char* last = s.data() + b + 1;
    // from_chars takes a minus sign but no plus, so the plus is stepped over by hand. A lone "+"
    // then leaves an empty range, which from_chars reports as an error.
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, v);
    // from_chars stops quietly at the first character it can't use, so the end position has to be
    // compared as well as the error code.
    if (ec != std::errc() || end != last) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // from_chars also reads "inf" and "nan" as valid values. They are stopped here because a NaN
  // would slip through the range comparisons in parse() and break the ordering its sort needs.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string oneLine(std::string_view name) {
  std::string out;
  bool blank = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Past the end both lookahead bytes read as 0, so a sequence cut off at the end of the name
    // matches none of the multi-byte cases below.
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    const auto third = i + 2 < name.size() ? static_cast<unsigned char>(name[i + 2]) : 0;
    // C0 controls and DEL, C1 controls (U+0080-U+009F, NEL among them), and
    // the line and paragraph separators U+2028 and U+2029.
    size_t control = 0;
    // control is the length in bytes of the control sequence found at i, or 0 when there is none.
    if (c < 0x20 || c == 0x7F) control = 1;
    else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) control = 2;
    else if (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) control = 3;
    if (control || c == ' ') {
      // A blank is only remembered here and gets written when the next kept byte arrives. Leading
      // blanks are dropped because out is still empty, trailing ones because no byte follows: "
      // A\r\n B " becomes "A B".
      blank = !out.empty();
      // Skips the rest of a two- or three-byte sequence; the loop's own increment accounts for its
      // first byte.
      i += control ? control - 1 : 0;
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += name[i];
  }
  return out;
}

std::optional<ScoreLists> parse(const net::Event& reply) {
  if (!answered(reply)) return std::nullopt;
  // Bytes that are not UTF-8 spoil only the name they stand in, not the reply.
  auto doc = engine::storage::decodeJson(engine::platform::utf8Repaired(reply.body));
  if (!doc || !doc->is_object()) return std::nullopt;
  auto it = doc->find("scores");
  if (it == doc->end() || !it->is_array()) return std::nullopt;
  ScoreLists lists;
  size_t read = 0, refused = 0;
  for (const auto& entry : *it) {
    // The comparison uses the count before the increment, so exactly kMaxEntries entries are
    // looked at and the next one ends the loop.
    if (read++ == kMaxEntries) break;
    // Counted as refused in advance and taken back once the entry has passed, so each continue
    // below leaves it counted without code of its own.
    ++refused;
    if (!entry.is_object()) continue;
    auto name = entry.find("name"), score = entry.find("score"), board = entry.find("board");
    if (name == entry.end() || !name->is_string() || score == entry.end() || board == entry.end()) continue;
    auto time = numberIn(*score);
    auto n = numberIn(*board);
    // The board is compared as an exact double, so 1.5 is refused rather than rounded, and the
    // cast to an index below can only give 0, 1 or 2.
    if (!time || *time < kMinTimeMs || *time > kMaxTimeMs || !n || (*n != 1 && *n != 2 && *n != 3)) continue;
    --refused;
    // The name is folded to one line before it is cut, so control characters and repeated blanks
    // don't use up the permitted length.
    lists[size_t(*n) - 1].push_back(
        {engine::platform::utf8Truncate(oneLine(name->get_ref<const std::string&>()), kMaxNameLength), *time});
  }
  // One line for them all: a hostile reply can hold a thousand.
  if (refused) engine::log::printf("expoScores: %zu entries of the score list refused", refused);
  // The stable sort keeps entries with equal times in the order the server sent them.
  for (auto& list : lists)
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
  return lists;
}

// Can be called again: the columns of an earlier call are removed first. The table must already be
// owned by a shared_ptr, because shared_from_this() is used to insert the columns.
void ScoreTable::draw(const ScoreLists& lists) {
  for (auto& c : columns)
    if (c) c->removeSelf(), c.reset();
  auto self = std::static_pointer_cast<engine::Group>(shared_from_this());
  const display::Font bold(languages::font.bold);
  for (int b = 1; b <= 3; ++b) {
    const auto& list = lists[size_t(b - 1)];
    if (list.empty()) continue;
    auto column = display::newGroup(self);
    column->name = std::string("expoColumn") + kBoardTitles[b - 1];
    // The position follows the board number, not the count of columns drawn: x is 175, 350 and
    // 525. With board 2 empty, its gap stays open between the other two.
    const float x = kColumnGap * float(b);
    display::newText(column, kBoardTitles[b - 1], x, 0, bold, kTitleSize);
    for (int r = 1; r <= kRowsShown && r <= int(list.size()); ++r) {
      const auto& e = list[size_t(r - 1)];
      const std::string text = helperFunctions::formatTime(e.time) + "    " + e.name;
      // Rows start at 35 and end at 170 for the tenth, below the title at 0.
      const float y = kFirstRow + kRowStep * float(r);
      auto row = display::newGroup(column);
      row->name = "expoRow";
      // The shadow goes in before the text, one pixel lower, so that the text is drawn over it.
      auto shadow = display::newText(row, text, x - kRowLeft, y + 1, bold, kRowSize);
      shadow->setAnchor(0, 0.5f);
      shadow->setFillColor(0, 0, 0, kShadowAlpha);
      auto line = display::newText(row, text, x - kRowLeft, y, bold, kRowSize);
      line->setAnchor(0, 0.5f);
      line->name = "expoRowText";
      // Set on the row's group, so text and shadow fade together.
      if (r % 2 == 0) row->setAlpha(kEvenRowAlpha);
    }
    columns[size_t(b - 1)] = column;
  }
  setX(float(globals::C.x) - 1);
}

ScoreTablePtr create() {
  auto t = std::make_shared<ScoreTable>();
  t->name = "expoScores";
  // Centred on its children, hanging from its top.
  t->setAnchorChildren(true);
  t->setAnchor(0.5f, 0);
  t->setPosition(float(globals::C.x), float(globals::C.y) - kAboveCentre);
  // The callback gets a weak pointer, so a pending request doesn't keep a discarded table alive. A
  // failed reply leaves the table empty.
  std::weak_ptr<ScoreTable> weak = t;
  // The id is kept because ScoreTable::destroy() does nothing; Leaderboard::destroy() uses it to
  // cancel the request.
  t->request = net::get(
      serverAddress + kListPath,
      [weak](const net::Event& e) {
        auto self = weak.lock();
        if (!self) return;
        auto lists = parse(e);
        if (!lists) {
          engine::log::print("Network error!");
          return;
        }
        self->draw(*lists);
      },
      {.owner = std::weak_ptr<void>(t)});
  return t;
}

}  // namespace expoScores

// ---- the submission overlay --------------------------------------------------------------------

namespace submitScore {
namespace {
// Weak, so this doesn't prolong the overlay's life; the stage it is inserted into holds it.
std::weak_ptr<SubmitOverlay> g_current;
}

// The time goes out as a whole number, with no decimal point or exponent: "Bo", 61234.5 and board
// 2 give "name=Bo&score=61235&board=2". A name that can't be encoded is sent as an empty one.
std::string body(const std::string& name, double timeMs, int board) {
  const auto ms = static_cast<long long>(std::floor(timeMs + 0.5));
  return "name=" + helperFunctions::urlencode(name).value_or("") + "&score=" + std::to_string(ms) +
         "&board=" + std::to_string(board);
}

// The content type has to agree with the name=value pairs that body() builds.
net::Headers headers() {
  return {{"Content-Type", "application/x-www-form-urlencoded"},
          {"Accept-Language", "en-US"},
          {"ACCEPT", "*/*"},
          {"Accept-Encoding", ""}};
}

SubmitOverlayPtr show() {
  auto o = std::make_shared<SubmitOverlay>();
  o->name = "submitScore";
  g_current = o;
  engine::stage()->insert(o);
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  // On Android the two covering rectangles are made a fifth larger than the content area, so they
  // reach beyond its edges.
  const float scale = globals::Platform.android ? 1.2f : 1.f;
  const float w = float(globals::W) * scale, h = float(globals::H) * scale;
  // 1.
  o->blocker = display::newRect(o, cx, cy, w, h);
  o->blocker->setAlpha(0);
  // An object with alpha 0 would otherwise receive no touches, and the blocker is there to swallow
  // those meant for what lies beneath.
  o->blocker->setHitTestable(true);
  o->blocker->addTouchListener([](engine::TouchEvent&) { return true; });
  o->background = display::newRect(o, cx, cy, w, h);
  o->background->setFillColor(0, 0, 0);
  std::weak_ptr<SubmitOverlay> weak = o;
  o->closeButton = menuButtons::create({.sprite = "buttonClose", .backButton = true, .fnc = [weak] {
                                          if (auto s = weak.lock()) s->destroy();
                                        }});
  o->insert(o->closeButton);
  const float inset = float(gameVars.buttonMargin + gameVars.buttonGap) + menuButtons::kSize / 2;
  o->closeButton->setPosition(float(globals::SA.TL.x) + inset, float(globals::SA.TL.y) + inset);
  // 2.
  o->title = display::newText(o, languages::get(kTitle), cx, cy - kTitleAbove, display::Font(languages::font.bold),
                              kTitleSize);
  o->title->setAnchor(0.5f, 1);
  o->title->setFillColor(1, 1, 1);
  // 3.
  o->field = engine::platform::newTextField(o, cx, cy + kFieldBelow, float(globals::W) / 2, kFieldHeight, "@");
  // 4.
  o->button = display::newGroup(o);
  o->button->setPosition(cx, cy + kButtonBelow);
  o->buttonBox = display::newGroup(o->button);
  auto box = display::newRect(o->buttonBox, 0, 0, kButtonWidth, kButtonHeight);
  box->setFillColor(colorSchemes::color("bgLayer02"));
  box->setStrokeColor(colorSchemes::color("button"));
  box->setStrokeWidth(2);
  auto label = display::newText(o->buttonBox, "SUBMIT", 0, 0, display::Font(languages::font.bold), kButtonTextSize);
  label->setFillColor(colorSchemes::color("button"));
  // Only the inner box sinks while pressed; the group with the listener stays in place. The locked
  // pointer also keeps the overlay alive until the listener returns, as submit() may destroy it.
  o->button->addTouchListener([weak](engine::TouchEvent& e) {
    auto s = weak.lock();
    if (!s || s->isDestroyed()) return false;
    if (e.phase == engine::TouchPhase::began) {
      s->buttonBox->setY(kSink);
    } else if (e.phase == engine::TouchPhase::ended) {
      s->buttonBox->setY(0);
      s->submit();
    }
    return true;
  });
  return o;
}

// The name is read once per press, so edits made while sending have no effect. With only "expo1"
// and "expo3" stored, two posts go out, for boards 1 and 3. A press during sending is ignored.
void SubmitOverlay::submit() {
  if (destroyed_ || sending_) return;
  queue_.clear();
  next_ = 0;
  for (int n = 1; n <= 3; ++n) {
    auto best = playerData.settings.getNumber("expo" + std::to_string(n));
    if (best && std::isfinite(*best)) queue_.push_back({*best, field ? field->text() : std::string(), n});
  }
  // Nothing stored, nothing to send: the overlay closes.
  if (queue_.empty()) {
    destroy();
    return;
  }
  sending_ = true;
  engine::platform::setActivityIndicator(true);
  sendNext();
}

// Needs next_ to be a valid index into queue_: submit() ensures it for the first post, the
// callback below for the later ones.
void SubmitOverlay::sendNext() {
  const Pending& p = queue_[next_];
  net::Request r;
  r.method = net::Method::post;
  r.url = expoScores::serverAddress + kSubmitPath;
  r.headers = headers();
  r.body = submitScore::body(p.name, p.time, p.board);
  std::weak_ptr<SubmitOverlay> weak = std::static_pointer_cast<SubmitOverlay>(shared_from_this());
  net::send(
      std::move(r),
      [weak](const net::Event& e) {
        auto self = weak.lock();
        // An overlay closed while sending has already switched the activity indicator off in
        // destroy(), so nothing is left to do.
        if (!self || self->destroyed_) return;
        // The overlay stays open so that SUBMIT can be pressed again. That rebuilds the queue from
        // the first stored board, so boards already accepted are sent once more.
        if (!answered(e)) {
          engine::log::print("Network error!");
          engine::platform::setActivityIndicator(false);
          self->sending_ = false;
          return;
        }
        engine::log::print("RESPONSE: " + e.body);
        if (++self->next_ < self->queue_.size()) {
          self->sendNext();
          return;
        }
        engine::platform::setActivityIndicator(false);
        // Cleared before destroy(), which would otherwise switch the indicator off a second time.
        self->sending_ = false;
        self->destroy();
      },
      std::weak_ptr<void>(shared_from_this()));
}

void SubmitOverlay::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // Closing in the middle of a submission must end the indicator here, since the callback returns
  // early for a destroyed overlay.
  if (sending_) engine::platform::setActivityIndicator(false);
  sending_ = false;
  if (closeButton) closeButton->destroy();
  closeButton.reset();
  if (field) field->removeSelf();
  field.reset();
  removeSelf();
}

// The flag is checked too, because another holder can keep a destroyed overlay alive and the weak
// pointer would still lock.
SubmitOverlayPtr current() {
  auto o = g_current.lock();
  return o && !o->isDestroyed() ? o : nullptr;
}

}  // namespace submitScore

// ---- the scene ---------------------------------------------------------------------------------

namespace expoLeaderboard {
namespace {
std::weak_ptr<Leaderboard> g_current;
void quit() { engine::platform::requestQuit(); }
}  // namespace

// build() can't be part of the constructor: it calls shared_from_this(), which works only once a
// shared_ptr owns the object.
LeaderboardPtr create() {
  auto l = std::make_shared<Leaderboard>();
  l->name = "expoLeaderboard";
  g_current = l;
  l->build();
  return l;
}

void Leaderboard::build() {
  auto& settings = playerData.settings;
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  // 1.
  engine::scenes::removeHidden();
  gamepad::resetButtonMaps();
  pad = gamepad::create();
  // 2.
  gameVars.activeRun = int(settings.number("selectedRun", 1));
  gameVars.activeWorld = int(settings.number("activeWorld", 1));
  expoMenu::countLaunch();
  // 3.
  sounds::startMenuMusic();
  sounds::changeMenuTrack(1);
  // Has to come before the drawing below, where the background and the build label look up their
  // colours once, at creation.
  if (auto scheme = settings.getText("scheme")) colorSchemes::setScheme(*scheme);
  // 4.
  background = display::newRect(std::static_pointer_cast<engine::Group>(shared_from_this()), cx, cy,
                                 float(globals::W), float(globals::H));
  background->setFillColor(colorSchemes::color("bgLayer01"));
  gameLogic.endOfLevel = nullptr;
  backdrop = menuLevels::create();
  insert(backdrop);
  // 5.
  menuButton = menuButtons::create({.sprite = "buttonMenu", .gameColor = true, .backButton = true, .fnc = [] {
                                      sounds::activeExpo.reset();
                                      engine::scenes::gotoScene(expoMenu::kSceneName);
                                    }});
  // Margin and gap plus half the button's size, as the position refers to the button's centre.
  const float inset = float(gameVars.buttonMargin + gameVars.buttonGap) + menuButtons::kSize / 2;
  menuButton->setPosition(float(globals::SA.TL.x) + inset, float(globals::SA.TL.y) + inset);
  backdrop->addToGUI(menuButton);
  // 6.
  logoGroup = std::make_shared<engine::Group>();
  logoGroup->name = "expoLogo";
  logoGroup->setPosition(cx - kLogoLeft, float(globals::TL.y) + kLogoTop);
  logoGroup->setScale(kLogoScale, kLogoScale);
  logo = shapeGenerator::create(expoMenu::kLogoFile, {}, true, false);
  logoGroup->insert(logo);
  figure = tumbitClone::create(false);
  figure->setPosition(kFigureRight, -kFigureUp);
  logoGroup->insert(figure);
  figure->setAnimation("stand");
  figure->play();
  backdrop->addToGUI(logoGroup);
  // 7.
  scores = expoScores::create();
  backdrop->addToGUI(scores);
  // 8.
  buildLabel = display::newText(backdrop->getGroup(), kBuildLabel, float(globals::BR.x) - kLabelInset,
                                float(globals::BR.y) - kLabelInset, display::Font(languages::font.boldNumber),
                                kLabelSize);
  buildLabel->setAnchor(1, 1);
  buildLabel->setFillColor(colorSchemes::color("button"));
  // 9.
  globals::backButtonFunction = quit;
}

// The parts are destroyed before the pointers to them are dropped, and the menu button goes before
// the backdrop whose GUI it was added to.
void Leaderboard::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (pad) pad->destroy();
  pad.reset();
  // Must run while scores still exists, as the id is stored in the table. An id of 0 means no
  // request was recorded.
  if (scores && scores->request) net::cancel(scores->request);
  if (menuButton) menuButton->destroy();
  menuButton.reset();
  if (backdrop) backdrop->destroy();
  backdrop.reset();
  if (logo) logo->destroy();
  logo.reset();
  figure.reset();
  logoGroup.reset();
  scores.reset();
  buildLabel.reset();
  globals::backButtonFunction = nullptr;
  removeSelf();
}

LeaderboardPtr current() {
  auto l = g_current.lock();
  return l && !l->isDestroyed() ? l : nullptr;
}

}  // namespace expoLeaderboard
