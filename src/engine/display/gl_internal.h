// Shared by the display module's own units only: the GL context's identity
// and the renderer's programs. Game code never includes this.
#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace engine::display::detail {

// Identity of the current GL context: 0 when there is none. GL objects made
// under another generation are dead (the context was replaced) and are
// made again on next use.
unsigned long glGeneration();
// Called by window.cpp around context creation and destruction.
void contextCreated();
void contextDestroyed();

// One linked program of the renderer with the uniforms it may use.
struct Program {
  GLuint id = 0;
  GLint proj = -1, tex = -1, time = -1, params = -1, texRect = -1, contentScale = -1, textured = -1;
};
// Compiles and links a program from vertex and fragment source; false with
// the compiler's log in `error`.
bool buildProgram(const std::string& vs, const std::string& fs, Program& out, std::string& error);
// The renderer's built-in sources.
const char* mainVertexSource();
const char* mainFragmentSource();
const char* stencilFragmentSource();
// Sources of a custom effect program built around the caller's steps.
std::string effectVertexSource(const std::string& defines, const std::string& vertexStep);
std::string effectFragmentSource(const std::string& defines, const std::string& fragmentStep);

}  // namespace engine::display::detail
namespace engine::display {
class Texture;
}
namespace engine::display::detail {
// The off-window frame target holding the last frame (nullptr before the
// first frame); when that frame went straight into the window, the stage
// is drawn into the target first.
Texture* screenTarget();

// Frees every GL object the renderer owns (before the context goes).
void shutdownRenderer();

}  // namespace engine::display::detail
