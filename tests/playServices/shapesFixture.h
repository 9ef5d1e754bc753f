// What the shape tests share: a headless harness with the colour schemes,
// the sheets (the glow sprite) and the built resource folder.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/display/shapes.h"
#include "engine/storage/files.h"
#include "engine/display/texture.h"
#include "foundation/colorSchemes.h"
#include "foundation/spriteManager.h"
#include "playServices/shapeGenerator.h"
#include "support/harness.h"

namespace shapesTesting {

class ShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::storage::setResourceDirectory(TUMBIT_RESOURCE_DIR);
    engine::display::setResourceDirectory(TUMBIT_RESOURCE_DIR);
    spriteManager.init();
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);
  }
  void TearDown() override { engine::storage::setResourceDirectory(""); }

  // The drawn things of a drawing, by kind.
  template <class T>
  static std::vector<std::shared_ptr<T>> drawn(const shapeGenerator::ShapeDrawing& d) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& c : d.inner->children())
      if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(t);
    return out;
  }
  // Glows are the groups among them.
  static int glows(const shapeGenerator::ShapeDrawing& d) {
    int n = 0;
    for (const auto& c : d.inner->children()) n += c->isGroup();
    return n;
  }

  support::Harness harness;
};

}  // namespace shapesTesting
