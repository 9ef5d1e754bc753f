/*
 * Builds a rounded rectangle with a label inside an inner group and turns touches on the rectangle
 * into a press. create() must hold the button in a shared_ptr before build() runs, because build()
 * calls shared_from_this(). The touch listener leads to onTouch(), which moves only the inner
 * group, so the button's own position stays as its user set it.
 */
#include "foundation/buttons.h"

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/input/touch.h"
#include "foundation/languages.h"

namespace buttons {

namespace display = engine::display;

void TextButton::build() {
  name = "textButton:" + options_.label;
  inner_ = display::newGroup(std::static_pointer_cast<engine::Group>(shared_from_this()));
  rect_ = display::newRoundedRect(inner_, 0, 0, options_.width, options_.height, kCornerRadius);
  rect_->setFillColor(0.2f, 0.6f, 0.5f);
  display::TextOptions t;
  t.text = options_.label;
  t.font = display::Font(languages::font.bold);
  t.fontSize = options_.fontSize;
  t.align = display::TextAlign::center;
  label_ = display::newText(inner_, t);
  label_->setPosition(0, 0);

  // A strong pointer here would form a cycle through rect_ and its listener, and the button would
  // never be freed.
  std::weak_ptr<TextButton> weak = std::static_pointer_cast<TextButton>(shared_from_this());
  rect_->addTouchListener([weak](engine::TouchEvent& e) {
    auto self = weak.lock();
    return self ? self->onTouch(e) : false;
  });
}

bool TextButton::onTouch(engine::TouchEvent& e) {
  auto self = shared_from_this();  // onRelease may remove the whole menu
  if (e.phase == engine::TouchPhase::began) {
    active_ = true;
    engine::input::setFocus(rect_, e.id);
    // A width of 160 gives an offset of 4.8.
    inner_->setY(options_.width * kSinkFraction);
  } else if (e.phase == engine::TouchPhase::ended && active_) {
    inner_->setY(0);
    if (auto fn = options_.onRelease) fn();
    engine::input::setFocus(nullptr, e.id);
    active_ = false;
  } else if (e.phase == engine::TouchPhase::cancelled && active_) {
    inner_->setY(0);
    engine::input::setFocus(nullptr, e.id);
    active_ = false;
  }
  return false;
}

TextButtonPtr create(const Options& options) {
  auto b = std::make_shared<TextButton>(options);
  b->build();
  return b;
}

}  // namespace buttons
