#include <gtest/gtest.h>

#include "engine/core/node.h"

using namespace engine;

namespace {
// A leaf with a fixed box, enough to test transforms and hit tests.
class Box : public Node {
 public:
  Box(float w, float h) : w_(w), h_(h) {}
  float width() const override { return w_; }
  float height() const override { return h_; }

 private:
  float w_, h_;
};
}  // namespace

TEST(Node, RemoveSelfIsIdempotentAndKeepsTheLastOwnerAlive) {
  auto g = Group::create();
  std::weak_ptr<Node> weak;
  {
    auto b = std::make_shared<Box>(10, 10);
    weak = b;
    g->insert(b);
  }
  ASSERT_FALSE(weak.expired());
  weak.lock()->removeSelf();  // the group held the last reference
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(g->numChildren(), 0);

  auto c = std::make_shared<Box>(1, 1);
  c->removeSelf();
  c->removeSelf();
  EXPECT_TRUE(c->isRemoved());
}

TEST(Node, InsertMovesBetweenParentsAndOrdersChildren) {
  auto a = Group::create(), b = Group::create();
  auto n1 = std::make_shared<Box>(1, 1), n2 = std::make_shared<Box>(1, 1), n3 = std::make_shared<Box>(1, 1);
  a->insert(n1);
  a->insert(n2);
  a->insert(1, n3);  // 1-based: front of the list (drawn first)
  EXPECT_EQ(a->indexOf(n3.get()), 1);
  EXPECT_EQ(a->indexOf(n1.get()), 2);
  n3->toFront();
  EXPECT_EQ(a->indexOf(n3.get()), 3);
  n3->toBack();
  EXPECT_EQ(a->indexOf(n3.get()), 1);
  b->insert(n1);
  EXPECT_EQ(a->numChildren(), 2);
  EXPECT_EQ(n1->parent(), b);
  // No cycles: a group cannot be inserted into its own descendant.
  b->insert(a);
  a->insert(b);
  EXPECT_EQ(a->numChildren(), 2);
}

TEST(Node, TransformsAnchorsAndMirroring) {
  auto g = Group::create();
  g->setPosition(100, 50);
  g->setRotation(90);  // clockwise: local +x points down the screen
  auto b = std::make_shared<Box>(20, 10);
  g->insert(b);
  b->setPosition(10, 0);
  // Centre of the box sits at the group's local (10, 0) -> content (100, 60).
  Vec2 c = b->localToContent(10, 5);
  EXPECT_NEAR(c.x, 100, 1e-4);
  EXPECT_NEAR(c.y, 60, 1e-4);
  Vec2 back = b->contentToLocal(c.x, c.y);
  EXPECT_NEAR(back.x, 10, 1e-4);
  EXPECT_NEAR(back.y, 5, 1e-4);

  b->setAnchor(0, 0);
  Rect r = b->contentBounds();
  EXPECT_NEAR(r.xMin, 90, 1e-4);
  EXPECT_NEAR(r.yMin, 60, 1e-4);
  EXPECT_NEAR(r.width(), 10, 1e-4);
  EXPECT_NEAR(r.height(), 20, 1e-4);

  auto m = std::make_shared<Box>(10, 10);
  m->setAnchor(0, 0.5f);
  m->setXScale(-1);
  Vec2 p = m->localToContent(10, 5);
  EXPECT_NEAR(p.x, -10, 1e-4);

  // A zero-scale node maps content points to something finite.
  m->setScale(0, 0);
  Vec2 q = m->contentToLocal(3, 4);
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

TEST(Node, AnchorChildrenCentresAGroupOnItsContent) {
  auto g = Group::create();
  auto b = std::make_shared<Box>(40, 20);
  b->setAnchor(0, 0);
  g->insert(b);
  g->setAnchorChildren(true);
  g->setPosition(0, 0);
  Rect r = g->contentBounds();
  EXPECT_NEAR(r.xMin, -20, 1e-4);
  EXPECT_NEAR(r.yMin, -10, 1e-4);
}

TEST(Node, ListenersRemovedDuringDispatchAreNotCalled) {
  auto b = std::make_shared<Box>(10, 10);
  int calls = 0;
  ListenerId second = 0;
  b->addTouchListener([&](TouchEvent&) {
    ++calls;
    b->removeListener(second);
    return false;
  });
  second = b->addTouchListener([&](TouchEvent&) {
    calls += 100;
    return false;
  });
  TouchEvent e;
  b->dispatchTouch(e);
  EXPECT_EQ(calls, 1);
}
