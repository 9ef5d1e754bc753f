/*
 * Turns records into physics pieces and manages the level that holds them. A record's kind picks a
 * builder from the catalogue, buildLevel() places each result at its recorded start, and the level
 * then owns the pieces, their reset timers and the shake listener until destroy(). Building a
 * player also registers it in gameVars and starts its life timer, so the shared player state is
 * cleared before the first record is built.
 */
#include "morvik/morvik_objects.h"

#include <array>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/shake.h"
#include "morvik/morvik_state.h"

namespace morvik {

namespace physics = engine::physics;

namespace objectData {
namespace {

// One row of the catalogue. colorFlag decides whether the piece carries its colour name as well as
// its fill; Player::grab() compares that name to recognise an end point.
struct Shape {
  float w, h;
  const char* color;
  float density;
  bool canBeGrabbed, autoGrab, kills, isEndPoint, colorFlag;
};

// The piece is left where it was created, with its record stored; resetPosition() must follow to
// give it its place and velocity. A colour name that is not found falls back to white.
PiecePtr makePiece(const Shape& s, const ObjectRecord& record) {
  auto piece = std::make_shared<Piece>();
  piece->record = record;
  auto rect = std::make_shared<engine::display::RectShape>(s.w, s.h);
  auto rgb = colors::get(s.color).value_or(colors::Rgb{1, 1, 1});
  rect->setFillColor(rgb[0], rgb[1], rgb[2]);
  piece->insert(rect);
  auto fixture = physics::FixtureDef::box(s.w, s.h);
  fixture.density = s.density;
  fixture.friction = 0.1f;
  fixture.bounce = 0;
  physics::addBody(piece, physics::BodyType::dynamicBody, {fixture});
  piece->canBeGrabbed = s.canBeGrabbed;
  piece->autoGrab = s.autoGrab;
  piece->kills = s.kills;
  piece->isEndPoint = s.isEndPoint;
  if (s.colorFlag) piece->color = s.color;
  return piece;
}

}  // namespace

void init() {
  data.clear();
  // The returned builder copies the Shape, whose colour is a bare pointer. That holds because the
  // names passed in are string literals, which outlive init(); a temporary string's pointer would
  // dangle.
  auto plain = [](Shape s) { return [s](const ObjectRecord& r) { return makePiece(s, r); }; };
  for (const char* c : {"blue", "green", "red", "purple"}) {
    std::string color = c;
    data[color + "Player"] = [color](const ObjectRecord& r) -> PiecePtr { return createPlayer(color, r); };
    data[color + "EndPoint"] = plain({30, 30, c, 1, true, true, false, true, true});
  }
  data["girder"] = plain({50, 3, "darkGrey", 1, true, false, false, false, false});
  // Same size as the girder but 100 times the density, so 100 times the mass.
  data["heavyGirder"] = plain({50, 3, "darkGrey", 100, true, false, false, false, false});
  data["fatGirder"] = plain({70, 20, "darkGrey", 100, true, false, false, false, false});
  data["brick"] = plain({7, 7, "darkGrey", 3, true, false, false, false, false});
  data["deathBrick"] = plain({7, 7, "death", 3, true, false, true, false, false});
  data["deathGirder"] = plain({50, 3, "death", 1, false, false, true, false, false});
}

PiecePtr build(const ObjectRecord& record) {
  // Fills the catalogue on first use, so a level can be built without an earlier init().
  if (data.empty()) init();
  auto it = data.find(record.kind);
  if (it == data.end()) {
    engine::log::printf("morvik: no kind \"%s\"", record.kind.c_str());
    return nullptr;
  }
  return it->second(record);
}

}  // namespace objectData

namespace randomLevel {

std::vector<ObjectRecord> generate() {
  using engine::random::intRange;
  std::vector<ObjectRecord> records;
  records.reserve(kPieces + 3);
  records.push_back({.kind = "bluePlayer", .canGrab = true});
  records.push_back({.kind = "girder", .rotation = double(intRange(1, 360))});
  // Repeating an entry weights the draw: three chances in four for a girder, so about 15 girders
  // and 5 death girders among 20 pieces.
  static const std::array<const char*, 4> kinds = {"girder", "girder", "girder", "deathGirder"};
  // Each number is drawn in its own statement, which fixes the order of the draws. Reordering
  // these lines would give a different level for the same seed.
  auto placed = [](const char* kind, int range) {
    ObjectRecord r;
    r.kind = kind;
    r.pos.x = intRange(-range, range);
    r.pos.y = intRange(-range, range);
    r.rotation = intRange(1, 360);
    r.velocity.x = intRange(-50, 50);
    r.velocity.y = intRange(-50, 50);
    r.angularVelocity = intRange(-10, 10);
    return r;
  };
  for (int i = 0; i < kPieces; ++i) {
    const char* kind = kinds[static_cast<size_t>(intRange(1, 4) - 1)];
    records.push_back(placed(kind, kRange));
  }
  records.push_back(placed("blueEndPoint", kEndPointRange));
  return records;
}

}  // namespace randomLevel

namespace levelData {

void init() {
  data.clear();
  data[1] = {
      {.kind = "blueEndPoint", .pos = {125, 100}, .rotation = 55, .velocity = {1, -3}, .angularVelocity = 0},
      {.kind = "bluePlayer", .pos = {75, 80}, .rotation = 55, .velocity = {1, -3}, .angularVelocity = 2, .canGrab = true},
      {.kind = "girder", .pos = {75, 80}, .rotation = 290, .velocity = {1, -1}, .angularVelocity = 1},
      {.kind = "girder", .pos = {5, 80}, .rotation = 290, .velocity = {1, -1}, .angularVelocity = 1},
      {.kind = "girder", .pos = {5, 150}, .rotation = 0, .velocity = {1, -1}, .angularVelocity = 1},
  };
}

}  // namespace levelData

Level::~Level() { destroy(); }

// A second shake within the delay cancels the pending moves and starts the wait again. init() runs
// at once, so a player's joint is gone before the pieces are moved. The level must be owned by a
// shared_ptr, or weak_from_this() is empty and the timers do nothing.
void Level::reset() {
  if (destroyed_) return;
  for (auto id : resets_) engine::timers::cancel(id);
  resets_.clear();
  for (auto& piece : pieces_) {
    piece->init();
    std::weak_ptr<Piece> weak = piece;
    std::weak_ptr<Level> level = weak_from_this();
    resets_.push_back(engine::timers::performWithDelay(generateLevel::kShakeResetMs, [weak, level] {
      auto l = level.lock();
      auto p = weak.lock();
      // The level can be destroyed while someone still holds it, so a successful lock alone is not
      // enough.
      if (l && p && !l->destroyed_) p->resetPosition();
    }));
  }
  gameVars.playersHome = 0;
}

void Level::setGroup(const engine::GroupPtr& group) {
  if (group && group_) group->insert(group_);
}

// The flag is set first, so a repeated call, including the one from the destructor, returns at
// once. Each piece's own destroy() comes before its body is removed, letting a player stop its
// timers and drop its joint first.
void Level::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  for (auto id : resets_) engine::timers::cancel(id);
  resets_.clear();
  for (auto& piece : pieces_) {
    piece->destroy();
    physics::removeBody(*piece);
    piece->removeSelf();
  }
  pieces_.clear();
  if (shakeListener_) engine::input::removeListener(shakeListener_);
  shakeListener_ = 0;
  if (group_) group_->removeSelf();
}

LevelPtr buildLevel(const std::vector<ObjectRecord>& records) {
  gameVars.players.clear();
  gameVars.activePlayer = 1;
  gameVars.playersHome = 0;
  auto level = std::make_shared<Level>();
  for (auto& r : records) {
    auto piece = objectData::build(r);
    // An unknown kind is skipped, so pieces() may be shorter than the list of records.
    if (!piece) continue;
    piece->resetPosition();
    level->group_->insert(piece);
    level->pieces_.push_back(piece);
  }
  // A strong reference in the listener would keep the level alive, and its destructor, which
  // removes the listener, would not run.
  std::weak_ptr<Level> weak = level;
  level->shakeListener_ = engine::input::addShakeListener([weak](engine::input::ShakeEvent&) {
    if (auto l = weak.lock()) l->reset();
    return true;
  });
  return level;
}

namespace generateLevel {

LevelPtr generate(int) {
  auto level = buildLevel(randomLevel::generate());
  gameLogic.restart = [] {
    // destroyLevel is read when the restart happens, not when it is installed. Calling a local
    // copy keeps the function alive even if the teardown replaces the member.
    if (auto destroy = gameLogic.destroyLevel) destroy();
    gameVars.restart = true;
    engine::scenes::gotoScene(kRelayScene);
  };
  return level;
}

}  // namespace generateLevel

}  // namespace morvik
