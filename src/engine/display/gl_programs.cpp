// The renderer's shader sources. One vertex layout serves everything:
// position (content units), uv (u < 0: untextured, so such geometry shares
// a batch with any bound texture) and premultiplied colour.
#include <string>
#include <vector>

#include "engine/display/gl_internal.h"

namespace engine::display::detail {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec4 u_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
}
)";

// u < 0 marks untextured geometry (a constant across its triangles, so the
// interpolated value keeps the sign).
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  o_color = v_color * mix(vec4(1.0), t, step(0.0, v_uv.x));
}
)";

// Stencil areas: a plain clip covers its whole quad; a mask keeps only the
// light pixels of its image (the texture is premultiplied, so a transparent
// pixel is dark too).
const char* kStencilFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  if (v_uv.x >= 0.0) {
    vec4 t = texture(u_tex, v_uv);
    if (dot(t.rgb, vec3(0.299, 0.587, 0.114)) < 0.5) discard;
  }
  o_color = vec4(1.0);
}
)";

const char* kEffectCommonVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec4 u_proj;
uniform float u_time;
uniform float u_params[8];
uniform float u_contentScale;
out vec2 v_uv;
out vec4 v_color;
)";

// Effect draws are one object each, so whether it is textured is a uniform
// and its uv may run across its own box.
const char* kEffectCommonFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform vec4 u_texRect;
uniform float u_time;
uniform float u_params[8];
uniform float u_contentScale;
uniform float u_textured;
out vec4 o_color;
vec4 sampleInput(vec2 uv) {
  vec4 t = texture(u_tex, mix(u_texRect.xy, u_texRect.zw, uv));
  return v_color * mix(vec4(1.0), t, u_textured);
}
)";

// Shaders and programs keep their logs behind twin GL calls; one reader for
// both, so a failed compile and a failed link report the same way.
template <class GetParam, class GetLog>
std::string infoLog(GLuint id, GetParam getParam, GetLog getLog) {
  GLint len = 0;
  getParam(id, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1));
  getLog(id, len, nullptr, buf.data());
  return buf.data();
}

// The effect sources: the shared part, the caller's defines, then the step
// (or its pass-through) numbered from line 1 so compile errors point into it.
std::string withStep(const char* common, const std::string& defines, const std::string& step,
                     const char* passThrough) {
  std::string s = common;
  s += defines;
  s += "#line 1\n";
  s += step.empty() ? passThrough : step;
  return s;
}

bool compile(GLenum type, const std::string& src, GLuint& out, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") +
            infoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    return false;
  }
  out = s;
  return true;
}

}  // namespace

bool buildProgram(const std::string& vs, const std::string& fs, Program& out, std::string& error) {
  GLuint v = 0, f = 0;
  if (!compile(GL_VERTEX_SHADER, vs, v, error)) return false;
  if (!compile(GL_FRAGMENT_SHADER, fs, f, error)) {
    glDeleteShader(v);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "link: " + infoLog(p, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(p);
    return false;
  }
  out.id = p;
  out.proj = glGetUniformLocation(p, "u_proj");
  out.tex = glGetUniformLocation(p, "u_tex");
  out.time = glGetUniformLocation(p, "u_time");
  out.params = glGetUniformLocation(p, "u_params");
  out.texRect = glGetUniformLocation(p, "u_texRect");
  out.contentScale = glGetUniformLocation(p, "u_contentScale");
  out.textured = glGetUniformLocation(p, "u_textured");
  return true;
}

const char* mainVertexSource() { return kVertex; }
const char* mainFragmentSource() { return kFragment; }
const char* stencilFragmentSource() { return kStencilFragment; }

std::string effectVertexSource(const std::string& defines, const std::string& vertexStep) {
  std::string s =
      withStep(kEffectCommonVertex, defines, vertexStep, "vec2 vertexStep(vec2 position) { return position; }\n");
  s += R"(
void main() {
  v_uv = a_uv;
  v_color = a_color;
  vec2 p = vertexStep(a_pos);
  gl_Position = vec4(p * u_proj.xy + u_proj.zw, 0.0, 1.0);
}
)";
  return s;
}

std::string effectFragmentSource(const std::string& defines, const std::string& fragmentStep) {
  std::string s = withStep(kEffectCommonFragment, defines, fragmentStep,
                           "vec4 fragmentStep(vec2 uv) { return sampleInput(uv); }\n");
  // The object's uv across its own area, whatever part of a texture it uses.
  s += R"(
void main() {
  vec2 span = u_texRect.zw - u_texRect.xy;
  vec2 uv = vec2(span.x != 0.0 ? (v_uv.x - u_texRect.x) / span.x : 0.0,
                 span.y != 0.0 ? (v_uv.y - u_texRect.y) / span.y : 0.0);
  o_color = fragmentStep(uv);
}
)";
  return s;
}

}  // namespace engine::display::detail
