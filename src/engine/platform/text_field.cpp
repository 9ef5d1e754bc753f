/*
 * Edits UTF-8 text at its end and keeps at most one field focused. focus() starts SDL text input
 * and a raw event listener, which feeds handleSdlEvent(); edits made there change the text, redraw
 * the view and then tell the field's listener. The two focus variables are set and cleared
 * together. A field must be owned by a shared_ptr before it is focused or first drawn, and the
 * frame update blinks the caret of the focused field.
 */
#include "engine/platform/text_field.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/platform/internal.h"
#include "engine/platform/views.h"

#if defined(TUMBIT_PLATFORM_WITH_INPUT) && __has_include("engine/input/input.h")
#include "engine/input/input.h"
#define TUMBIT_FIELD_INPUT 1
#endif

namespace engine::platform {
namespace {
// Weak, so having the focus does not keep a field alive.
std::weak_ptr<TextField> g_focused;
// The same field by address, for its destructor, when the weak pointer has
// already expired.
const TextField* g_focusedRaw = nullptr;
#ifdef TUMBIT_FIELD_INPUT
// 0 means that no listener is registered.
ListenerId g_rawListener = 0;
#endif
constexpr double kCaretBlinkMs = 530;

// Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

void startTextInput() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
#ifdef TUMBIT_FIELD_INPUT
  // Added afresh each time: an input reset forgets every listener.
  if (g_rawListener) input::removeListener(g_rawListener);
  g_rawListener = input::addRawEventListener([](const SDL_Event& ev) {
    // An alert over the field gets the keys; typing resumes when it goes.
    if (detail::alertIsModal()) return false;
    auto f = g_focused.lock();
    return f ? f->handleSdlEvent(ev) : false;
  });
#endif
}

void stopTextInput() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
#ifdef TUMBIT_FIELD_INPUT
  if (g_rawListener) input::removeListener(g_rawListener);
  g_rawListener = 0;
#endif
}
}  // namespace

// Counts code points by their first bytes: "é" (C3 A9) is 1, but a letter followed by a separate
// combining accent is 2.
size_t utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += !isContinuation(c);
  return n;
}

// Steps back over continuation bytes, then over the lead byte: for 61 C3 A9 the end moves 3, 2, 1
// and "a" is left. Empty text stays empty.
std::string utf8DropLast(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && isContinuation(static_cast<unsigned char>(s[end - 1]))) --end;
  if (end > 0) --end;
  return std::string(s.substr(0, end));
}

// Cuts where character n + 1 begins, so no sequence is split: "aéb" with n = 2 is cut at byte 3
// and gives "aé".
std::string utf8Truncate(std::string_view s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (!isContinuation(static_cast<unsigned char>(s[i]))) {
      if (count == n) return std::string(s.substr(0, i));
      ++count;
    }
  }
  return std::string(s);
}

// Copies well-formed sequences and puts U+FFFD for a byte that starts none, moving on by that one
// byte. So C3 41 becomes U+FFFD and "A", and the good letter survives.
std::string utf8Repaired(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The bytes a lead byte takes, and the range its first continuation byte
    // must fall in (which rules out overlong forms, surrogates and values
    // past U+10FFFF).
    size_t n = 0;
    // E0 80 80 fails since 80 is below A0, ED A0 80 (a surrogate) since A0 is above 9F, and F4 90
    // since 90 is above 8F.
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead < 0x80) {
      n = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      n = 3;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      n = 4;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    }
    // n is still 0 for a stray continuation byte or an impossible lead. The size test comes before
    // the loop so that a sequence cut short by the end of the text is never read past it.
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = k == 1 ? c >= lo && c <= hi : isContinuation(c);
    }
    if (ok) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

TextField::TextField(float width, float height, std::string text)
    : w_(std::max(0.0f, width)), h_(std::max(0.0f, height)), text_(std::move(text)) {}

TextField::~TextField() {
  // A field that goes away with the focus must not leave SDL typing into nothing.
  if (g_focusedRaw == this) {
    g_focusedRaw = nullptr;
    g_focused.reset();
    stopTextInput();
  }
}

// A maxLength of 0 means no limit. No event is emitted, so a listener can call this without
// triggering itself.
void TextField::setText(std::string text) {
  text_ = maxLength ? utf8Truncate(text, maxLength) : std::move(text);
  redraw();
}

bool TextField::isFocused() const {
  auto f = g_focused.lock();
  return f.get() == this;
}

void TextField::focus() {
  if (isFocused() || isRemoved()) return;
  detail::ensureInstalled();
  // The old field goes first: its ended event precedes this one's began, and its stopTextInput()
  // cannot switch off the input started below.
  if (auto old = g_focused.lock()) old->blur();
  g_focused = std::static_pointer_cast<TextField>(shared_from_this());
  g_focusedRaw = this;
  caretOn_ = true;
  startTextInput();
  redraw();
  emit(TextFieldPhase::began);
}

void TextField::blur() {
  if (!isFocused()) return;
  // Focus is cleared before the redraw and the event, so the view is drawn unfocused and a
  // listener calling blur() again returns at once.
  g_focused.reset();
  g_focusedRaw = nullptr;
  stopTextInput();
  redraw();
  emit(TextFieldPhase::ended);
}

void TextField::insertText(std::string_view utf8) {
  std::string typed(utf8);
  if (maxLength) {
    size_t have = utf8Length(text_);
    if (have >= maxLength) return;
    // With maxLength 5 and four characters present, typing "abc" adds only "a", and the event
    // reports "a" as well.
    typed = utf8Truncate(typed, maxLength - have);
  }
  if (typed.empty()) return;
  text_ += typed;
  caretOn_ = true;
  redraw();
  emit(TextFieldPhase::editing, typed);
}

void TextField::deleteBackward() {
  if (text_.empty()) return;
  text_ = utf8DropLast(text_);
  caretOn_ = true;
  redraw();
  emit(TextFieldPhase::editing);
}

// The listener hears submitted while the field still has the focus, then ended. If it blurred the
// field itself, the second call does nothing.
void TextField::submit() {
  emit(TextFieldPhase::submitted);
  blur();
}

bool TextField::handleSdlEvent(const SDL_Event& ev) {
  if (!isFocused()) return false;
  switch (ev.type) {
    case SDL_TEXTINPUT:
      insertText(ev.text.text);
      return true;
    // Text still being composed is claimed but not stored; the finished text arrives as
    // SDL_TEXTINPUT.
    case SDL_TEXTEDITING:
      return true;
    case SDL_KEYDOWN:
      switch (ev.key.keysym.sym) {
        case SDLK_BACKSPACE: deleteBackward(); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          // Auto-repeat is ignored, so a held key does not submit again and again.
          if (!ev.key.repeat) submit();
          break;
        case SDLK_ESCAPE:
          if (!ev.key.repeat) blur();
          break;
        case SDLK_F11: return false;  // full screen still toggles
        default: break;
      }
      // Keys without a use here are claimed too while the field has the focus.
      return true;
    case SDL_KEYUP:
      return ev.key.keysym.sym != SDLK_F11;
    default:
      return false;
  }
}

void TextField::emit(TextFieldPhase phase, std::string typed) {
  auto fn = listener_;  // local copy: the listener may replace itself
  if (!fn) return;
  TextFieldEvent e;
  e.phase = phase;
  e.text = text_;
  e.newCharacters = std::move(typed);
  fn(e);
}

void TextField::redraw() {
  // Built on first use, not in the constructor: inserting needs the field
  // to be owned by a shared_ptr already.
  if (!view_ && !viewBuilt_) {
    // Set before building, so a build that yields no view is not tried again at each redraw.
    viewBuilt_ = true;
    view_ = detail::buildTextFieldView(w_, h_);
    if (view_) insert(1, view_);
  }
  if (view_) detail::updateTextFieldView(view_, text_, placeholder, isFocused(), caretOn_);
}

void TextField::refresh(double nowMs) {
  // A removed field gives up the focus here, at the next frame update.
  if (isRemoved()) {
    blur();
    return;
  }
  // One cycle lasts 1060 ms, on for the first half: at 600 the caret is off, at 1200 (140 into the
  // next cycle) it is on.
  bool on = std::fmod(nowMs, 2 * kCaretBlinkMs) < kCaretBlinkMs;
  // The second test gets the view built on the first refresh even if the caret state has not
  // changed.
  if (on != caretOn_ || !viewBuilt_) {
    caretOn_ = on;
    redraw();
  }
}

TextFieldPtr newTextField(const GroupPtr& parent, float x, float y, float w, float h, std::string text,
                          bool focusOnCreate) {
  auto f = std::make_shared<TextField>(w, h, std::move(text));
  f->setPosition(x, y);
  f->name = "textField";
  if (parent) parent->insert(f);
  f->refresh(clock::now());
  // The field stores this listener, so capturing a shared_ptr would make the field own itself and
  // never be freed.
  std::weak_ptr<TextField> weak = f;
  f->addTouchListener([weak](TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return false;
    if (e.phase == TouchPhase::began) self->focus();
    return true;
  });
  if (focusOnCreate) f->focus();
  return f;
}

TextFieldPtr focusedTextField() { return g_focused.lock(); }

void detail::updateTextFields(const frame::FrameInfo&) {
  if (auto f = g_focused.lock()) f->refresh(clock::now());
}

// Unlike blur(), drops the focus without a redraw or an ended event.
void detail::resetTextFields() {
  if (g_focusedRaw) stopTextInput();
  g_focused.reset();
  g_focusedRaw = nullptr;
#ifdef TUMBIT_FIELD_INPUT
  if (g_rawListener) input::removeListener(g_rawListener);
  g_rawListener = 0;
#endif
}

}  // namespace engine::platform
