/*
 * Follows touches from injection or SDL mouse and finger events to the listeners. A hit test lists
 * the nodes under the point from front to back, each is offered the event until one returns true,
 * and global listeners get what is left. Focus replaces the hit test for one touch id, and a touch
 * that ends near its start also makes a tap, which takes a route of its own. Injected events wait
 * for step(), while deliverTouch dispatches at once and returns whether the event was consumed.
 * Most results are read from the shared list seen, as "name:phase".
 */
#include <gtest/gtest.h>

#include "fixture.h"

namespace inputtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using TouchDispatch = InputTest;

TEST_F(TouchDispatch, OffersFrontToBackUntilConsumedThenGlobal) {
  auto behind = box(stage(), 0, 0, 100, 100, "behind");
  auto group = make<Group>(stage());
  group->name = "group";
  auto under = box(group, 0, 0, 100, 100, "under");
  auto top = box(group, 0, 0, 100, 100, "top");
  // Only behind consumes, so a single press walks the whole chain and stops just short of the
  // global listener.
  record(behind, true);
  record(group, false);
  record(under, false);
  record(top, false);
  recordGlobal();

  input::injectTouch(TouchPhase::began, 50, 50);
  EXPECT_THAT(seen, IsEmpty()) << "injected touches wait for the input phase";
  step();
  // Last child first, a group right after its children, then what lies behind.
  EXPECT_THAT(seen, ElementsAre("top:began", "under:began", "group:began", "behind:began"));

  seen.clear();
  // Touch 0 is still down, so this press takes id 1. The point lies outside all the boxes, which
  // leaves only the global listener.
  input::injectTouch(TouchPhase::began, 150, 150, 1);  // nothing there
  step();
  EXPECT_THAT(seen, ElementsAre("global:began"));
}

TEST_F(TouchDispatch, ConsumingListenerStopsTheRest) {
  auto behind = box(stage(), 0, 0, 100, 100, "behind");
  auto front = box(stage(), 0, 0, 100, 100, "front");
  record(behind, false);
  record(front, true);
  recordGlobal();
  // The box added last is in front and hears the touch first. Its true stops both behind and the
  // global listener, and comes back as the return value.
  EXPECT_TRUE(input::deliverTouch(TouchPhase::began, 10, 10));
  EXPECT_THAT(seen, ElementsAre("front:began"));
}

TEST_F(TouchDispatch, EventCarriesTargetStartAndTime) {
  auto b = box(stage(), 0, 0, 100, 100, "b");
  std::vector<TouchEvent> got;
  b->addTouchListener([&](TouchEvent& e) {
    // Copies the event, since the checks run after the listener has returned.
    got.push_back(e);
    return true;
  });
  // Events are stamped from the test clock, so advancing it by 250 without a frame gives a time of
  // exactly 250.
  clock::advance(250);
  input::deliverTouch(TouchPhase::began, 10, 20, 3);
  input::deliverTouch(TouchPhase::moved, 30, 40, 3);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].target.lock(), b);
  EXPECT_EQ(got[1].id, 3);
  // The start stays at the press, (10, 20), although the move has gone on to (30, 40).
  EXPECT_FLOAT_EQ(got[1].xStart, 10);
  EXPECT_FLOAT_EQ(got[1].yStart, 20);
  EXPECT_FLOAT_EQ(got[1].x, 30);
  EXPECT_DOUBLE_EQ(got[1].time, 250);
}

// One change to the parent or the target, and whether the point is still hit afterwards. The field
// arrange is a plain function pointer, so the lambdas given to it cannot capture anything.
struct HitCase {
  const char* what;
  void (*arrange)(const GroupPtr& parent, const NodePtr& target);
  bool hit;
};

class HitRules : public InputTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitRules, DecidesWhetherTheBoxAtThePointIsHit) {
  // The target sits at (100, 100)-(150, 150) inside a group at the origin.
  auto parent = make<Group>(stage());
  auto target = box(parent, 100, 100, 50, 50, "target");
  GetParam().arrange(parent, target);
  auto hits = input::hitTest(125, 125);
  // The target may be anywhere in the list; the order of hits is left to the dispatch tests.
  bool wasHit = std::find(hits.begin(), hits.end(), target) != hits.end();
  EXPECT_EQ(wasHit, GetParam().hit) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitRules,
    ::testing::Values(
        HitCase{"plain", [](const GroupPtr&, const NodePtr&) {}, true},
        HitCase{"hidden", [](const GroupPtr&, const NodePtr& t) { t->setVisible(false); }, false},
        HitCase{"alpha 0", [](const GroupPtr&, const NodePtr& t) { t->setAlpha(0); }, false},
        HitCase{"hidden but hit-testable",
                [](const GroupPtr&, const NodePtr& t) {
                  t->setVisible(false);
                  t->setHitTestable(true);
                },
                true},
        HitCase{"alpha 0 but hit-testable",
                [](const GroupPtr&, const NodePtr& t) {
                  t->setAlpha(0);
                  t->setHitTestable(true);
                },
                true},
        HitCase{"inside a hidden group", [](const GroupPtr& g, const NodePtr&) { g->setVisible(false); }, false},
        HitCase{"inside a hidden, hit-testable group",
                [](const GroupPtr& g, const NodePtr&) {
                  // The flag on the group is enough to let its child be hit again; the target
                  // itself is not changed.
                  g->setVisible(false);
                  g->setHitTestable(true);
                },
                true},
        HitCase{"group moved away", [](const GroupPtr& g, const NodePtr&) { g->setPosition(200, 0); }, false},
        HitCase{"group scaled onto it",
                [](const GroupPtr& g, const NodePtr&) {
                  // Scale 2 takes the box from 100..150 to 200..300, and the offset brings it to
                  // 100..200, which holds 125. With the offset alone it would lie at 0..50 and
                  // miss.
                  g->setPosition(-100, -100);  // box now at 100..200 with scale 2
                  g->setScale(2, 2);
                },
                true},
        HitCase{"rotated off the point",
                // Rotating 90 degrees about its top-left corner swings it to x 50..100.
                [](const GroupPtr&, const NodePtr& t) { t->setRotation(90); }, false},
        HitCase{"taken off the stage", [](const GroupPtr& g, const NodePtr&) { g->removeSelf(); }, false}),
    [](const auto& info) {
      std::string s = info.param.what;
      for (auto& c : s)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return s;
    });

TEST_F(TouchDispatch, NodeScaledToNothingCoversNoPoint) {
  // Its transform cannot be inverted; the point must not be read as local.
  auto b = box(stage(), 0, 0, 200, 200, "b");
  b->setScale(0, 0);
  // Read as a local point, (100, 100) would fall inside the 200 by 200 box and wrongly count as a
  // hit.
  EXPECT_THAT(input::hitTest(100, 100), IsEmpty());
}

TEST_F(TouchDispatch, ContainerClipBoundsItsChildren) {
  auto clip = make<ClipGroup>(stage(), Rect{0, 0, 50, 50});
  clip->setPosition(100, 100);  // the clip is in the group's own space
  auto child = box(clip, 0, 0, 200, 200, "child");
  auto behind = box(stage(), 0, 0, 400, 400, "behind");
  // It was added last and would otherwise cover the clipped group, taking all three touches
  // itself.
  behind->toBack();
  record(child, true);
  record(behind, true);

  // Taking off the group's position of (100, 100), the three points are (20, 20), (100, 20) and
  // (-80, -80) in its space. Only the first lies within the 50 by 50 clip; the second is on the
  // child but cut off, so it falls through to behind.
  input::deliverTouch(TouchPhase::began, 120, 120, 1);  // inside the clip
  input::deliverTouch(TouchPhase::began, 200, 120, 2);  // on the child, outside the clip
  input::deliverTouch(TouchPhase::began, 20, 20, 3);    // before the group's origin
  EXPECT_THAT(seen, ElementsAre("child:began", "behind:began", "behind:began"));
}

TEST_F(TouchDispatch, FocusKeepsTheTouchWhereverItGoesUntilReleased) {
  auto a = box(stage(), 0, 0, 100, 100, "a");
  auto b = box(stage(), 200, 0, 100, 100, "b");
  a->addTouchListener([&](TouchEvent& e) {
    seen.push_back(std::string("a:") + phaseName(e.phase));
    // Focus is taken per touch, so the listener passes on the id of the event it is handling.
    if (e.phase == TouchPhase::began) input::setFocus(a, e.id);
    return true;
  });
  record(b, true);
  recordGlobal();

  input::injectTouch(TouchPhase::began, 50, 50);
  input::injectTouch(TouchPhase::moved, 250, 50);  // over b now
  input::injectTouch(TouchPhase::ended, 250, 50);
  step();
  EXPECT_THAT(seen, ElementsAre("a:began", "a:moved", "a:ended"));
  EXPECT_EQ(input::focus(0), nullptr) << "the focus ends with its touch";

  seen.clear();
  input::deliverTouch(TouchPhase::began, 50, 50);
  // A null node releases the focus while the touch is still down. The next moves are hit tested
  // again: 250 is over b, and 150 falls in the gap between the boxes, so only the global listener
  // hears it.
  input::setFocus(nullptr, 0);
  input::deliverTouch(TouchPhase::moved, 250, 50);
  input::deliverTouch(TouchPhase::moved, 150, 50);
  EXPECT_THAT(seen, ElementsAre("a:began", "b:moved", "global:moved"));
}

TEST_F(TouchDispatch, FocusIsPerTouchId) {
  auto a = box(stage(), 0, 0, 100, 100, "a");
  auto b = box(stage(), 200, 0, 100, 100, "b");
  record(a, true);
  record(b, true);
  input::setFocus(a, 1);
  // Both moves are over b, but id 1 is bound to a. Neither touch has begun, and the moves are
  // delivered all the same.
  input::deliverTouch(TouchPhase::moved, 250, 50, 1);
  input::deliverTouch(TouchPhase::moved, 250, 50, 2);
  EXPECT_THAT(seen, ElementsAre("a:moved", "b:moved"));
}

TEST_F(TouchDispatch, FocusOnANodeThatLeftTheStageFallsBackToHitTesting) {
  auto a = box(stage(), 0, 0, 100, 100, "a");
  auto b = box(stage(), 200, 0, 100, 100, "b");
  record(a, true);
  record(b, true);
  input::setFocus(a, 0);
  a->removeSelf();  // still alive (we hold it), but gone from the game's view
  input::deliverTouch(TouchPhase::moved, 250, 50);
  EXPECT_THAT(seen, ElementsAre("b:moved"));
  // The stale focus is cleared during delivery, not merely skipped for this one event.
  EXPECT_EQ(input::focus(0), nullptr);
}

TEST_F(TouchDispatch, FocusedNodeThatDoesNotConsumeLeavesTheEventToGlobalListeners) {
  auto a = box(stage(), 0, 0, 100, 100, "a");
  record(a, false);
  recordGlobal();
  input::setFocus(a, 0);
  // The point is far outside a, so only the focus can bring it the move.
  input::deliverTouch(TouchPhase::moved, 250, 250);
  EXPECT_THAT(seen, ElementsAre("a:moved", "global:moved"));
}

TEST_F(TouchDispatch, ListenerRemovingNodesDuringDispatch) {
  // front removes itself (dropping the last reference to it) and passes the
  // event on; middle then removes back, which must not hear of the event.
  auto back = box(stage(), 0, 0, 100, 100, "back");
  record(back, true);
  auto middle = box(stage(), 0, 0, 100, 100, "middle");
  // The listener below must hold back weakly: a strong reference would keep the node alive and
  // backWeak could not expire.
  std::weak_ptr<Box> backWeak = back;
  middle->addTouchListener([this, backWeak](TouchEvent&) {
    seen.push_back("middle");
    if (auto b = backWeak.lock()) b->removeSelf();
    return false;
  });
  {
    auto front = box(stage(), 0, 0, 100, 100, "front");
    front->addTouchListener([this](TouchEvent& e) {
      seen.push_back("front");
      // The node is reached through the event's target. Capturing front in its own listener would
      // make the node own itself, and it would never be freed.
      if (auto self = e.target.lock()) self->removeSelf();
      return false;
    });
  }
  // Drops the test's own reference, as the end of the block above did for front, so that removal
  // from the stage can free the node.
  back.reset();
  // Children count from 1 in the order they were added: back, middle, front.
  std::weak_ptr<Node> frontWeak = stage()->child(3);
  recordGlobal();

  input::deliverTouch(TouchPhase::began, 50, 50);
  // back would have consumed the touch, so the global entry also shows that it was passed over.
  EXPECT_THAT(seen, ElementsAre("front", "middle", "global:began"));
  EXPECT_TRUE(frontWeak.expired());
  EXPECT_TRUE(backWeak.expired());
  EXPECT_EQ(stage()->numChildren(), 1);
}

TEST_F(TouchDispatch, GlobalListenersInOrderConsumingAndOwned) {
  std::vector<std::string> order;
  auto owner = Group::create();
  input::addTouchListener(
      [&](TouchEvent&) {
        order.push_back("owned");
        return false;
      },
      owner);
  ListenerId second = input::addTouchListener([&](TouchEvent&) {
    order.push_back("second");
    return true;
  });
  input::addTouchListener([&](TouchEvent&) {
    order.push_back("third");
    return false;
  });

  EXPECT_TRUE(input::deliverTouch(TouchPhase::began, 5, 5));
  EXPECT_THAT(order, ElementsAre("owned", "second"));

  order.clear();
  // Dropping the owner silences its listener without a removeListener call. With second removed by
  // id, only third is left, and since it returns false the touch goes unconsumed.
  owner.reset();
  input::removeListener(second);
  EXPECT_FALSE(input::deliverTouch(TouchPhase::ended, 5, 5));
  EXPECT_THAT(order, ElementsAre("third"));
}

// A path for one finger and whether releasing it at the end of that path counts as a tap.
struct TapCase {
  const char* what;
  std::vector<std::pair<float, float>> moves;  // relative to the start at (50, 50)
  bool tap;
};

class TapDetection : public InputTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapDetection, TapOnlyWhenTheFingerStaysNearItsStart) {
  // Large enough to hold all the paths, the longest reaching x 110, so a missing tap comes from
  // the distance moved and not from leaving the box.
  auto b = box(stage(), 0, 0, 200, 200, "b");
  int taps = 0;
  b->addTapListener([&](TapEvent& e) {
    ++taps;
    EXPECT_EQ(e.target.lock(), b);
    return true;
  });
  input::injectTouch(TouchPhase::began, 50, 50);
  for (auto [dx, dy] : GetParam().moves) {
    input::injectTouch(TouchPhase::moved, 50 + dx, 50 + dy);
    step();
  }
  // The finger lifts at its last offset, or at the start if it never moved, so the release adds no
  // movement of its own.
  auto end = GetParam().moves.empty() ? std::pair<float, float>{0, 0} : GetParam().moves.back();
  input::injectTouch(TouchPhase::ended, 50 + end.first, 50 + end.second);
  step();
  EXPECT_EQ(taps, GetParam().tap ? 1 : 0) << GetParam().what;
}

// The slop is a straight-line distance: (6, -8) is 10 away and still a tap, while (6, 8.5) is
// about 10.4 away and not, though neither axis alone reaches 10. The farthest point counts, so a
// drag to 40 that returns to its start makes no tap.
INSTANTIATE_TEST_SUITE_P(Cases, TapDetection,
                         ::testing::Values(TapCase{"still", {}, true},
                                           TapCase{"jitter within the slop", {{3, 4}, {6, -8}}, true},
                                           TapCase{"drag", {{30, 0}, {60, 0}}, false},
                                           TapCase{"drag that comes back", {{40, 0}, {0, 0}}, false},
                                           TapCase{"just past the slop", {{6, 8.5f}}, false}));

TEST_F(TouchDispatch, CancelledTouchIsNoTap) {
  int taps = 0;
  input::addTapListener([&](TapEvent&) { return ++taps, true; });
  input::deliverTouch(TouchPhase::began, 50, 50);
  // The finger has not moved, so the phase alone rules out the tap.
  input::deliverTouch(TouchPhase::cancelled, 50, 50);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(input::activeTouchCount(), 0);
}

// A retired touch (the scene changed while it was down) ends unseen: no
// node or global listener gets its moves or its end, and it makes no tap.
// The next press of the same id is a touch of its own; other ids are not
// touched.
TEST_F(TouchDispatch, ARetiredTouchEndsUnseenAndMakesNoTap) {
  auto b = box(stage(), 0, 0, 100, 100, "b");
  record(b, true);
  recordGlobal();
  int taps = 0;
  input::addTapListener([&](TapEvent&) { return ++taps, true; });
  input::deliverTouch(TouchPhase::began, 50, 50);
  input::retireTouches();
  EXPECT_EQ(input::activeTouchCount(), 0);
  input::deliverTouch(TouchPhase::began, 50, 50, 2);  // a finger put down after the change
  seen.clear();
  input::deliverTouch(TouchPhase::moved, 52, 50);
  input::deliverTouch(TouchPhase::ended, 52, 50);
  EXPECT_THAT(seen, IsEmpty());
  EXPECT_EQ(taps, 0);
  // Touch 2 went down after the change, so it still ends normally and makes the first tap.
  input::deliverTouch(TouchPhase::ended, 50, 50, 2);
  EXPECT_THAT(seen, ElementsAre("b:ended"));
  EXPECT_EQ(taps, 1);
  // A retired touch whose end was lost: the next press is a new touch.
  seen.clear();
  input::deliverTouch(TouchPhase::began, 50, 50);
  input::retireTouches();
  // No end came for the retired touch 0. Its new press clears the mark, so the release below is
  // heard again and makes the second tap.
  input::deliverTouch(TouchPhase::began, 60, 60);
  input::deliverTouch(TouchPhase::ended, 60, 60);
  // The first began is the press before the retirement; the other two entries belong to the new
  // touch.
  EXPECT_THAT(seen, ElementsAre("b:began", "b:began", "b:ended"));
  EXPECT_EQ(taps, 2);
}

TEST_F(TouchDispatch, TapsCountUpWhenQuickAndClose) {
  std::vector<int> counts;
  input::addTapListener([&](TapEvent& e) {
    counts.push_back(e.numTaps);
    return true;
  });
  input::injectTap(50, 50);
  step();
  input::injectTap(55, 52);  // one frame later, close by
  step();
  input::injectTap(60, 50);
  step();
  // One millisecond beyond the limit, so the count starts over although the place is the same.
  clock::advance(input::kMultiTapMs + 1);
  input::injectTap(60, 50);  // too late
  step();
  input::injectTap(160, 50);  // quick but far away
  step();
  // The second and third taps each land about 5 units from the one before and count on to 3. The
  // fourth is late and the fifth is 100 units away, so both start again at 1.
  EXPECT_THAT(counts, ElementsAre(1, 2, 3, 1, 1));
}

TEST_F(TouchDispatch, TapGoesToTheFrontTapListenerUnderTheEndPoint) {
  auto back = box(stage(), 0, 0, 100, 100, "back");
  auto front = box(stage(), 0, 0, 100, 100, "front");
  auto noTap = box(stage(), 0, 0, 100, 100, "touchOnly");  // on top, no tap listener
  record(noTap, true);
  back->addTapListener([&](TapEvent&) { return seen.push_back("back:tap"), true; });
  // Returns false, so the tap goes on to back, which consumes it and keeps it from the global tap
  // listener.
  front->addTapListener([&](TapEvent&) { return seen.push_back("front:tap"), false; });
  input::addTapListener([&](TapEvent&) { return seen.push_back("global:tap"), true; });

  input::injectTap(50, 50);
  step();
  // The touch itself was consumed on top; the tap still reaches tap listeners.
  EXPECT_THAT(seen, ElementsAre("touchOnly:began", "touchOnly:ended", "front:tap", "back:tap"));
}

// ---- SDL mouse and fingers ----------------------------------------------

struct MappingCase {
  // A window pixel and the content point it should map to under these metrics.
  screen::Metrics metrics;
  int px, py;
  float cx, cy;
};

class PixelMapping : public InputTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(PixelMapping, MouseClickLandsOnContentCoordinates) {
  // Must be set before the click is delivered, because the conversion uses the metrics in force at
  // that time.
  screen::set(GetParam().metrics);
  std::vector<TouchEvent> got;
  input::addTouchListener([&](TouchEvent& e) {
    got.push_back(e);
    return true;
  });
  SDL_Event down = sdlEvent(SDL_MOUSEBUTTONDOWN);
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = GetParam().px;
  down.button.y = GetParam().py;
  input::injectSdlEvent(down);
  step();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0].x, GetParam().cx, 1e-3);
  EXPECT_NEAR(got[0].y, GetParam().cy, 1e-3);
  // The public conversion has to agree with the one applied to mouse events.
  Vec2 direct = input::pixelToContent(GetParam().px, GetParam().py);
  EXPECT_NEAR(direct.x, GetParam().cx, 1e-3);
}

// The height limits the fit: 960 / 480 gives 2, where the width would allow 2.5. The picture is
// then 640 wide and leaves 160 pixels for the two bars.
screen::Metrics letterboxed() {
  // A 320 x 480 layout shown in 800 x 960 pixels at scale 2: 80 px bars each side.
  return screen::fit(screen::compute(320, 480), 800, 960);
}

// With bars, x is (px - 80) / 2 held to 0..320: 400 gives 160, 0 gives -40 and becomes 0, 799
// gives 359.5 and becomes 320. There are no bars above or below, so 959 is simply halved to 479.5.
INSTANTIATE_TEST_SUITE_P(Cases, PixelMapping,
                         ::testing::Values(MappingCase{screen::compute(320, 480), 100, 200, 100, 200},
                                           MappingCase{screen::compute(640, 960), 100, 200, 50, 100},
                                           // On a bar: clamped to the picture's edge.
                                           MappingCase{letterboxed(), 0, 0, 0, 0},
                                           MappingCase{letterboxed(), 80, 0, 0, 0},
                                           MappingCase{letterboxed(), 400, 480, 160, 240},
                                           MappingCase{letterboxed(), 799, 959, 320, 479.5f}));

TEST_F(TouchDispatch, MouseIsTouchZeroOnlyWhileTheLeftButtonIsDown) {
  std::vector<std::string> got;
  input::addTouchListener([&](TouchEvent& e) {
    got.push_back(std::string(phaseName(e.phase)) + " " + std::to_string(e.id) + " " + std::to_string(int(e.x)));
    return true;
  });
  auto button = [](Uint32 type, Uint8 which, int x, Uint32 mouse = 0) {
    SDL_Event ev = sdlEvent(type);
    ev.button.button = which;
    ev.button.which = mouse;
    ev.button.x = x;
    return ev;
  };
  auto motion = [](int x, Uint32 mouse = 0) {
    SDL_Event ev = sdlEvent(SDL_MOUSEMOTION);
    ev.motion.which = mouse;
    ev.motion.x = x;
    return ev;
  };
  input::deliverSdlEvent(motion(5));                                      // hover: nothing
  input::deliverSdlEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 6));  // not the left button
  input::deliverSdlEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10));
  input::deliverSdlEvent(motion(20));
  // SDL can repeat a finger as mouse events under this id. Accepting them would report the same
  // finger twice, once as touch 0.
  input::deliverSdlEvent(motion(25, SDL_TOUCH_MOUSEID));  // a finger's echo as a mouse
  input::deliverSdlEvent(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30));
  input::deliverSdlEvent(motion(40));
  EXPECT_THAT(got, ElementsAre("began 0 10", "moved 0 20", "ended 0 30"));
}

TEST_F(TouchDispatch, FingersGetTheirOwnIdsAndWindowRelativePositions) {
  screen::set(letterboxed());
  std::vector<TouchEvent> got;
  input::addTouchListener([&](TouchEvent& e) {
    got.push_back(e);
    return true;
  });
  // SDL gives finger positions as fractions of the window, unlike the pixels of mouse events.
  auto finger = [](Uint32 type, SDL_FingerID f, float x, float y) {
    SDL_Event ev = sdlEvent(type);
    ev.tfinger.touchId = 7;
    ev.tfinger.fingerId = f;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    return ev;
  };
  input::injectSdlEvent(finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f));
  input::injectSdlEvent(finger(SDL_FINGERDOWN, 200, 0.0f, 0.0f));
  input::injectSdlEvent(finger(SDL_FINGERMOTION, 100, 0.5f, 0.25f));
  input::injectSdlEvent(finger(SDL_FINGERUP, 200, 0.0f, 0.0f));
  input::injectSdlEvent(finger(SDL_FINGERUP, 100, 0.5f, 0.25f));
  // The sixth event sent, but only five arrive: the mouse already reports itself as touch 0.
  SDL_Event mouseTouch = finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  mouseTouch.tfinger.touchId = SDL_MOUSE_TOUCHID;  // the mouse's echo as a finger
  input::injectSdlEvent(mouseTouch);
  step();

  ASSERT_EQ(got.size(), 5u);
  // The ids are compared with each other and not with fixed numbers, so the test does not depend
  // on how they are handed out.
  long first = got[0].id, second = got[1].id;
  EXPECT_NE(first, 0) << "id 0 is the mouse";
  EXPECT_NE(first, second);
  // Half of 800 by 960 is pixel (400, 480), which is (160, 240) in content. The later move to a
  // quarter of the height is pixel 240, so y 120.
  EXPECT_NEAR(got[0].x, 160, 1e-3);
  EXPECT_NEAR(got[0].y, 240, 1e-3);
  EXPECT_NEAR(got[1].x, 0, 1e-3) << "a finger on the bar lands on the picture's edge";
  EXPECT_EQ(got[2].id, first);
  EXPECT_NEAR(got[2].y, 120, 1e-3);
  EXPECT_EQ(got[3].id, second);
  EXPECT_EQ(got[3].phase, TouchPhase::ended);
  EXPECT_EQ(got[4].id, first);
  EXPECT_EQ(input::activeTouchCount(), 0);
}

TEST_F(TouchDispatch, EventsInjectedWhileDeliveringWaitForTheNextFrame) {
  std::vector<std::string> got;
  input::addTouchListener([&](TouchEvent& e) {
    got.push_back(phaseName(e.phase));
    // Queued during a delivery, so it must not join the pass under way; otherwise a listener that
    // keeps injecting could hold up the frame for good.
    if (e.phase == TouchPhase::began) input::injectTouch(TouchPhase::ended, e.x, e.y, e.id);
    return true;
  });
  input::injectTouch(TouchPhase::began, 1, 1);
  step();
  EXPECT_THAT(got, ElementsAre("began"));
  step();
  EXPECT_THAT(got, ElementsAre("began", "ended"));
}

}  // namespace
}  // namespace inputtest
