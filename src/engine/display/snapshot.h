// Snapshots and captures: drawing part of the tree into a texture.
//
// Snapshot: a display object of w by h that shows a picture of its own
// group (not part of the stage; its origin is the snapshot's centre). The
// picture is drawn when the snapshot is first shown and again after each
// invalidate(), at the screen's pixel density.
//
// Captures: a node drawn once into a new texture (usable with newImage),
// and pictures of a node or of the whole screen written as PNG (transparent
// where nothing is drawn) or JPEG. A node's picture is taken at the
// screen's pixel density, or at one pixel per content unit (Resolution::
// content: a share picture of the same size on every device).
//
// All of these need GL; without it they log and answer nothing (a snapshot
// still has its size and group).
#pragma once
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/pixels.h"
#include "engine/display/texture.h"

namespace engine::display {

class Snapshot : public DisplayObject {
 public:
  Snapshot(float w, float h);
  const GroupPtr& group() const { return group_; }
  // The picture is redrawn the next time the snapshot is drawn.
  void invalidate() { dirty_ = true; }
  // Redraws now (normally done when drawn); false without GL.
  bool redraw();
  // The picture (nullptr until drawn with GL).
  const TexturePtr& texture() const { return texture_; }
  // What the picture is cleared to before drawing (default transparent).
  Color clearColor{0, 0, 0, 0};

  float width() const override { return w_; }
  float height() const override { return h_; }
  void setSize(float w, float h);
  void emit(DrawList& out, const Affine& toContent, float alpha) const override;

 private:
  bool redrawNow() const;
  GroupPtr group_;
  float w_, h_;
  mutable TexturePtr texture_;
  mutable bool dirty_ = true;
  mutable bool drawing_ = false;
};

using SnapshotPtr = std::shared_ptr<Snapshot>;

SnapshotPtr newSnapshot(const GroupPtr& parent, float w, float h);

enum class Resolution {
  pixel,    // the screen's pixels per content unit
  content,  // one pixel per content unit
};

// The node as it shows on screen (its bounds in content space), drawn into
// a new texture whose content size is those bounds. nullptr without GL or
// for a node with nothing to show.
TexturePtr captureNode(const NodePtr& node, Resolution resolution = Resolution::pixel);
Pixels nodePixels(const NodePtr& node, Resolution resolution = Resolution::pixel);
// The whole screen drawn now, transparent where nothing is drawn.
Pixels screenPixels();
// The node alone, drawn over the screen's picture (the bars a window of
// another shape adds are left out): a picture of that size in device pixels
// whatever the node's bounds (what lies off screen is cut, what the node
// leaves empty is transparent). Empty without GL.
Pixels nodeScreenPixels(const NodePtr& node);
// PNG or JPEG by the file's extension.
bool saveNode(const NodePtr& node, const std::string& path, Resolution resolution = Resolution::pixel);
bool saveNodeOnScreen(const NodePtr& node, const std::string& path);
bool saveScreen(const std::string& path);

}  // namespace engine::display
