/*
 * Renders parts of the display tree into textures. A Snapshot keeps one for its own group and
 * refreshes it from emit() when it is stale; captures draw a node once into a new target. Saving
 * is a chain: render, read the texture back into Pixels, write the file. A failed step hands on a
 * null texture or empty Pixels, which ends as a false result.
 */
#include "engine/display/snapshot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/display/gl_internal.h"
#include "engine/display/renderer.h"

namespace engine::display {
namespace {
float sane(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0; }
int pixelsFor(float contentSize, float scale) {
  return std::max(1, static_cast<int>(std::ceil(contentSize * scale - 1e-3f)));
}
int pixelsFor(float contentSize) { return pixelsFor(contentSize, screen::current().scale); }
}  // namespace

Snapshot::Snapshot(float w, float h) : group_(Group::create()), w_(sane(w)), h_(sane(h)) { group_->name = "snapshot"; }

void Snapshot::setSize(float w, float h) {
  w_ = sane(w);
  h_ = sane(h);
  dirty_ = true;
}

// The flag is set first so that, if redrawNow() turns back early, the next emit() tries again.
bool Snapshot::redraw() {
  dirty_ = true;
  return redrawNow();
}

bool Snapshot::redrawNow() const {
  if (detail::glGeneration() == 0 || drawing_) return false;
  int pw = pixelsFor(w_), ph = pixelsFor(h_);
  if (!texture_ || texture_->pixelWidth() != pw || texture_->pixelHeight() != ph)
    texture_ = Texture::renderTarget(pw, ph, TextureFilter::linear);
  // Set on each redraw, since two content sizes can round up to the same pixel size and share the
  // texture.
  texture_->setContentSize(w_, h_);
  drawing_ = true;  // a snapshot inside its own group must not recurse
  // The group's origin is the middle of the picture: a 100 by 60 snapshot shows x from -50 to 50
  // and y from -30 to 30.
  bool ok = renderToTarget(*group_, Affine{}, 1.0f, {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}, *texture_, clearColor);
  drawing_ = false;
  // A failed draw leaves the snapshot dirty, so it is retried when next shown.
  dirty_ = !ok;
  return ok;
}

void Snapshot::emit(DrawList& out, const Affine& t, float alpha) const {
  if (drawing_) return;
  // Besides invalidation, the picture goes stale when its contents are lost or when a new screen
  // scale changes the pixel size it needs.
  if (dirty_ || (texture_ && texture_->contentsLost()) ||
      (texture_ && (texture_->pixelWidth() != pixelsFor(w_) || texture_->pixelHeight() != pixelsFor(h_))))
    redrawNow();
  static const float uv[4] = {0, 0, 1, 1};
  emitQuad(out, t, alpha, {0, 0, w_, h_}, texture_.get(), uv, 0, h_);
}

SnapshotPtr newSnapshot(const GroupPtr& parent, float w, float h) {
  auto s = std::make_shared<Snapshot>(w, h);
  parentOrStage(parent)->insert(s);
  return s;
}

TexturePtr captureNode(const NodePtr& node, Resolution resolution) {
  if (!node) return nullptr;
  if (detail::glGeneration() == 0) {
    log::print("display: capture needs a GL context");
    return nullptr;
  }
  engine::Rect b = node->contentBounds();
  if (b.empty() || b.width() <= 0 || b.height() <= 0) {
    log::printf("display: capture of \"%s\" has nothing to show", node->name.c_str());
    return nullptr;
  }
  const float scale = resolution == Resolution::content ? 1.0f : screen::current().scale;
  auto tex = Texture::renderTarget(pixelsFor(b.width(), scale), pixelsFor(b.height(), scale), TextureFilter::linear);
  tex->setContentSize(b.width(), b.height());
  auto parent = node->parent();
  // contentBounds() is in content space, so the node is drawn under its parents' transform to land
  // inside that region.
  Affine above = parent ? parent->contentTransform() : Affine{};
  if (!renderToTarget(*node, above, 1.0f, b, *tex)) return nullptr;
  return tex;
}

Pixels nodePixels(const NodePtr& node, Resolution resolution) {
  auto tex = captureNode(node, resolution);
  return tex ? readTexture(*tex) : Pixels{};
}

namespace {

// node drawn over the screen's area (under its parents' transform above),
// at the screen's pixel size; with bars, the letter-box bars too.
Pixels screenArea(const Node& node, const Affine& above, bool bars) {
  if (detail::glGeneration() == 0) {
    log::print("display: screen pictures need a GL context");
    return {};
  }
  const screen::Metrics& m = screen::current();
  // The whole drawable with its bars painted, or the picture alone (a
  // window of another shape than the launch's holds bars beside it).
  int w = m.pixelWidth, h = m.pixelHeight;
  engine::Rect region{m.originX, m.originY, m.originX + m.actualContentWidth, m.originY + m.actualContentHeight};
  if (!bars) {
    const auto pr = screen::picturePixels(m);
    w = pr.w, h = pr.h;
    region = {m.pictureX, m.pictureY, m.pictureX + m.pictureWidth, m.pictureY + m.pictureHeight};
  }
  // At least one pixel each way, even if the metrics are still zero.
  auto tex = Texture::renderTarget(std::max(1, w), std::max(1, h), TextureFilter::nearest);
  if (!renderToTarget(node, above, 1.0f, region, *tex)) return {};
  // Painted after the node, so the bars cover what was drawn beneath them.
  if (bars) drawBars(*tex);
  return readTexture(*tex);
}

bool writePixels(const Pixels& p, const std::string& path) {
  // Empty pixels mean an earlier step failed or had nothing to show; saveImage() is then not
  // called.
  if (p.empty()) {
    log::printf("display: \"%s\" not written", path.c_str());
    return false;
  }
  return saveImage(p, path);
}

}  // namespace

Pixels screenPixels() { return screenArea(*stage(), Affine{}, true); }

Pixels nodeScreenPixels(const NodePtr& node) {
  if (!node) return {};
  auto parent = node->parent();
  return screenArea(*node, parent ? parent->contentTransform() : Affine{}, false);
}

bool saveNodeOnScreen(const NodePtr& node, const std::string& path) { return writePixels(nodeScreenPixels(node), path); }

bool saveNode(const NodePtr& node, const std::string& path, Resolution resolution) {
  return writePixels(nodePixels(node, resolution), path);
}

bool saveScreen(const std::string& path) { return writePixels(screenPixels(), path); }

}  // namespace engine::display
