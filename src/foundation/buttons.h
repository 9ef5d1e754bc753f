// buttons: the plain labelled buttons of the developer menu and the bonus
// game's menus (the game's screens use menuButtons). A rounded rectangle in
// one fixed teal with a centred bold label; it sinks by 3 % of its width
// while held and calls onRelease when the press ends. No sound and no
// disabled state.
//
//   auto b = buttons::create({.width = 160, .height = 40, .fontSize = 15,
//                             .label = "LEVEL EDITOR", .onRelease = [] { ... }});
//
// Unlike a menuButton, its touches are not reported as handled, so a screen's
// own listeners below still see them.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine::display {
class RoundedRectShape;
class Text;
}  // namespace engine::display

namespace buttons {

struct Options {
  float width = 160, height = 40;
  float fontSize = 15;
  std::string label;
  std::function<void()> onRelease{};
};

inline constexpr float kCornerRadius = 5;
inline constexpr float kSinkFraction = 0.03f;  // of the width

class TextButton : public engine::Group {
 public:
  explicit TextButton(Options options) : options_(std::move(options)) {}

  bool isActive() const { return active_; }
  const engine::GroupPtr& inner() const { return inner_; }
  const std::shared_ptr<engine::display::RoundedRectShape>& background() const { return rect_; }
  const std::shared_ptr<engine::display::Text>& label() const { return label_; }

 private:
  friend std::shared_ptr<TextButton> create(const Options&);
  void build();
  bool onTouch(engine::TouchEvent& e);

  Options options_;
  engine::GroupPtr inner_;
  std::shared_ptr<engine::display::RoundedRectShape> rect_;
  std::shared_ptr<engine::display::Text> label_;
  bool active_ = false;
};

using TextButtonPtr = std::shared_ptr<TextButton>;

// A new button, not yet in any group.
TextButtonPtr create(const Options& options);

}  // namespace buttons
