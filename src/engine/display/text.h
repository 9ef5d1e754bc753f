// Text with SDL2_ttf. A text has a string (lines split at "\n"), a font, a
// size in content pixels, a colour (the fill; default white) and an
// alignment of its lines. Its width and height are the measured size of the
// laid-out text, in content units, and work without GL.
//
// Glyphs are drawn at the screen's pixel density into a shared glyph atlas,
// so all texts on screen batch together and changing a text costs no
// texture work beyond glyphs not seen before.
//
// Fonts: a font is a name looked up in a table (registered game fonts, then
// the families of Debian's DejaVu package, then font file paths), or the
// system font (regular or bold). Unknown names are logged once and drawn
// with DejaVu Sans.
//
// Size adjusters: the positional form newText(parent, text, x, y, font,
// size) passes its size through a chain of adjusters that the game installs
// (the newest runs first, each sees the size the previous one answered).
// The options form newText(parent, options) takes its size as given.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"

namespace engine::display {

struct Font {
  std::string name;
  bool system = false;  // the system font, not a named one
  bool bold = false;    // with `system`: the system's bold font
  Font() = default;
  Font(const char* n) : name(n) {}
  Font(std::string n) : name(std::move(n)) {}
  static Font systemFont() {
    Font f;
    f.system = true;
    return f;
  }
  static Font systemFontBold() {
    Font f = systemFont();
    f.bold = true;
    return f;
  }
  bool operator==(const Font&) const = default;
};

enum class TextAlign { left, center, right };

struct TextOptions {
  std::string text;
  float x = 0, y = 0;
  Font font = Font::systemFont();
  float fontSize = 14;
  TextAlign align = TextAlign::left;
  // 0: the box is as wide as the longest line; otherwise lines align in it.
  float width = 0;
};

// What a size adjuster is shown of a positional text creation.
struct TextCall {
  std::string_view text;
  const Font& font;
  float size;
};
using TextSizeAdjuster = std::function<float(const TextCall&)>;
int addTextSizeAdjuster(TextSizeAdjuster fn);
void removeTextSizeAdjuster(int id);
void clearTextSizeAdjusters();
// The size after the whole chain.
float adjustedTextSize(std::string_view text, const Font& font, float size);

// Fonts.
void registerFont(std::string name, std::string file);
// The file a font is drawn with (empty when even the fallback is missing).
std::string fontFile(const Font& font);

struct TextSize {
  float width = 0, height = 0;
};
TextSize measureText(std::string_view text, const Font& font, float size);

class Text : public DisplayObject {
 public:
  explicit Text(const TextOptions& o);

  const std::string& text() const { return text_; }
  void setText(std::string_view s);
  const Font& font() const { return font_; }
  void setFont(const Font& f);
  float fontSize() const { return size_; }
  void setFontSize(float s);
  TextAlign align() const { return align_; }
  void setAlign(TextAlign a);
  float boxWidth() const { return fixedWidth_; }
  void setBoxWidth(float w);
  int numLines() const;

  float width() const override;
  float height() const override;
  void emit(DrawList& out, const Affine& toContent, float alpha) const override;

  struct Layout;

 private:
  Layout& layout() const;
  std::string text_;
  Font font_;
  float size_;
  TextAlign align_;
  float fixedWidth_;
  mutable std::shared_ptr<Layout> layout_;
  mutable bool dirty_ = true;
};

using TextPtr = std::shared_ptr<Text>;

// Positional form: the size goes through the adjuster chain.
TextPtr newText(const GroupPtr& parent, std::string_view text, float x, float y, const Font& font, float size);
// Options form: the size is used as given.
TextPtr newText(const GroupPtr& parent, const TextOptions& options);

}  // namespace engine::display
