// A one-line text input field, drawn by the engine: a box showing its text
// (or a grey placeholder) and a blinking caret while it has the focus.
//
// Typing comes from SDL's text input: while a field has the focus, SDL text
// input is on (SDL_StartTextInput) and the field reads SDL_TEXTINPUT events
// through the input module's raw event hook, ahead of the key translation:
//   text               inserted at the end (UTF-8), up to maxLength characters
//   Backspace          removes the last character (a whole UTF-8 sequence)
//   Return / keypad Enter  submits: a submitted event with the text, then the
//                      field lets go of the focus (ended)
//   Escape             lets go of the focus (ended) without submitting
// Every other keyboard key is swallowed while the field has the focus, so
// typing "b" into a name never triggers the game's back key. Controller
// buttons still reach the game. While a drawn alert is up the field takes
// nothing; typing resumes when the alert goes.
//
// One field has the focus at a time. A new field takes it (focusOnCreate),
// and so does a touch on a field. removeSelf() (or destroying the field)
// gives it up.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"

union SDL_Event;

namespace engine::platform {

enum class TextFieldPhase { began, editing, submitted, ended };

struct TextFieldEvent {
  TextFieldPhase phase = TextFieldPhase::began;
  std::string text;            // the field's whole text
  std::string newCharacters;   // editing: what was typed ("" for a deletion)
};

class TextField : public Group {
 public:
  TextField(float width, float height, std::string text);
  ~TextField() override;

  const std::string& text() const { return text_; }
  // Sets the text (cut to maxLength); no event.
  void setText(std::string text);
  std::string placeholder;
  // Characters (code points) at most; 0 is no limit.
  size_t maxLength = 0;

  void focus();
  void blur();
  bool isFocused() const;

  using Listener = std::function<void(const TextFieldEvent&)>;
  void setListener(Listener fn) { listener_ = std::move(fn); }

  // What typing does (also what the SDL events lead to).
  void insertText(std::string_view utf8);
  void deleteBackward();
  // Submitted, then ended.
  void submit();
  // One SDL event while focused; true when the field took it.
  bool handleSdlEvent(const SDL_Event& ev);

  Rect localBounds() const override { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }
  float width() const override { return w_; }
  float height() const override { return h_; }
  bool hitTestLocal(float lx, float ly) const override { return localBounds().contains(lx, ly); }

  // Redraws the caret blink (the platform hook calls it).
  void refresh(double nowMs);

 private:
  void emit(TextFieldPhase phase, std::string typed = {});
  void redraw();

  float w_, h_;
  std::string text_;
  Listener listener_;
  GroupPtr view_;
  bool viewBuilt_ = false;
  bool caretOn_ = true;
};

using TextFieldPtr = std::shared_ptr<TextField>;

// A field of w x h content px centred on (x, y), holding `text`, inserted
// into parent when one is given.
TextFieldPtr newTextField(const GroupPtr& parent, float x, float y, float w, float h, std::string text = {},
                          bool focusOnCreate = true);

// The field that has the focus, if any.
TextFieldPtr focusedTextField();

// UTF-8 helpers, exposed for tests: code points in s; s without its last
// code point; s cut to at most n code points.
size_t utf8Length(std::string_view s);
std::string utf8DropLast(std::string_view s);
std::string utf8Truncate(std::string_view s, size_t n);
// s with every byte that does not belong to a well-formed UTF-8 sequence
// (stray continuation bytes, cut or overlong sequences, surrogates, code
// points past U+10FFFF) replaced by U+FFFD: outside text made safe to read.
std::string utf8Repaired(std::string_view s);

}  // namespace engine::platform
