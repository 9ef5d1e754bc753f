/*
 * Builds the objects once in createPool and lends them by flag: get marks the first free entry as
 * used and shows it, and calling init on that entry frees it again.
 */
#include "foundation/pool.h"

#include "foundation/globals.h"

namespace pool {

void PooledObject::init() {
  if (object && !object->isRemoved()) {
    object->setAlpha(1);
    object->setScale(1, 1);
    object->setRotation(0);
    object->setVisible(false);
  }
  inUse = false;
}

void PooledObject::destroy() {
  if (object) object->removeSelf();
  object.reset();
}

int sizeFor(int amount, int graphicLevel) {
  // Whole-number percentages: 5 x 0.6 in floating point is a hair over 3.
  int percent = graphicLevel == 1 ? 20 : graphicLevel == 2 ? 60 : 100;
  if (amount <= 0) return 0;
  // Adding 99 before dividing rounds up: 5 at 60 percent is 399 / 100 = 3, and 1 at 20 percent is
  // 119 / 100 = 1, so a positive amount yields at least one object.
  return (amount * percent + 99) / 100;
}

PooledPtr ObjectPool::get() {
  for (auto& p : objects) {
    if (p->inUse) continue;
    p->inUse = true;
    if (p->object) p->object->setVisible(true);
    return p;
  }
  return nullptr;
}

void ObjectPool::destroy() {
  for (auto& p : objects) p->destroy();
  objects.clear();
}

PoolPtr createPool(const Options& options) {
  auto pool = std::make_shared<ObjectPool>();
  if (!options.create) return pool;
  int n = sizeFor(options.amountToPool, globals::gameSettings.graphicLevel);
  pool->objects.reserve(n);
  for (int i = 0; i < n; ++i) {
    auto item = std::make_shared<PooledObject>();
    item->object = options.create();
    item->init();
    pool->objects.push_back(item);
  }
  return pool;
}

}  // namespace pool
