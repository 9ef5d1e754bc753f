// Object pools: a fixed number of display objects made up front by their
// owner and lent out for short effects (dust, sparks, smoke), so nothing is
// made while a level plays. The count follows the graphics level: 100 %, 60 %
// and 20 % of the full amount, rounded up.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/node.h"

namespace pool {

// One pooled object. The pool keeps its display object alive (so an object
// made outside any layer is not lost) until destroy().
struct PooledObject {
  engine::NodePtr object;
  bool inUse = false;

  const engine::NodePtr& node() const { return object; }
  // Hands the object back: alpha 1, scale 1, rotation 0, hidden, free.
  void init();
  // Removes the display object when it still exists.
  void destroy();
};
using PooledPtr = std::shared_ptr<PooledObject>;

struct Options {
  int amountToPool = 0;
  std::function<engine::NodePtr()> create;  // makes one object, already in its layer
  bool isPhysics = false;                   // accepted, no effect
};

// ceil(amount x factor) in whole numbers: factor 1, 0.6 or 0.2 for graphics
// levels 3, 2 and 1.
int sizeFor(int amountToPool, int graphicLevel);

class ObjectPool {
 public:
  std::vector<PooledPtr> objects;

  // The first free object, now in use and visible; nothing when all are lent
  // out or the pool is destroyed.
  PooledPtr get();
  void destroy();
};
using PoolPtr = std::shared_ptr<ObjectPool>;

PoolPtr createPool(const Options& options);

}  // namespace pool
