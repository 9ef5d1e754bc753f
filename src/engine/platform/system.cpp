/*
 * Passes checked web links to an opener and quit requests to a handler, and remembers two display
 * flags. An empty opener or handler means SDL is used instead. The link check runs before the
 * opener is chosen, so a replacement opener also receives accepted links only.
 */
#include "engine/platform/system.h"

#include <SDL2/SDL.h>

#include <cctype>

#include "engine/core/log.h"
#include "engine/platform/internal.h"

namespace engine::platform {
namespace {
UrlOpener g_opener;
std::function<void()> g_quit;
bool g_statusBarHidden = false;
bool g_immersive = false;

// SDL_OpenURL returns 0 on success, hence the inverted result.
bool sdlOpen(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::printf("platform: could not open link: %s", SDL_GetError());
    return false;
  }
  return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool isOpenableURL(std::string_view url) {
  size_t rest;
  if (startsWithNoCase(url, "https://"))
    rest = 8;
  else if (startsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  // A host must follow the scheme.
  if (url.size() <= rest || url[rest] == '/') return false;
  // The unsigned cast keeps UTF-8 bytes from 0x80 up from counting as negative, so they pass.
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    // Spaces, quotes and control characters are never part of a valid link;
    // a link holding them was built from something untrusted.
    if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>')
      return false;
  }
  return true;
}

bool openURL(std::string_view url) {
  if (!isOpenableURL(url)) {
    // The length is given because a string_view need not end in a zero byte.
    log::printf("platform: refused to open '%.*s' (only http and https links are opened)",
                static_cast<int>(url.size()), url.data());
    return false;
  }
  std::string s(url);
  UrlOpener fn = g_opener;
  return fn ? fn(s) : sdlOpen(s);
}

void setUrlOpener(UrlOpener opener) { g_opener = std::move(opener); }

void requestQuit() {
  // Calls a copy, so a handler that replaces itself through setQuitHandler() does not destroy the
  // function being run.
  auto fn = g_quit;
  if (fn) {
    fn();
    return;
  }
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_QUIT;
    // SDL copies the event into its queue, so a local one is enough.
    SDL_PushEvent(&ev);
    return;
  }
  log::print("platform: quit asked for, but no App is running");
}

void setQuitHandler(std::function<void()> handler) { g_quit = std::move(handler); }

void setStatusBarHidden(bool hidden) { g_statusBarHidden = hidden; }
bool isStatusBarHidden() { return g_statusBarHidden; }
void setImmersive(bool on) { g_immersive = on; }
bool isImmersive() { return g_immersive; }

void detail::resetSystem() {
  g_opener = nullptr;
  g_quit = nullptr;
  g_statusBarHidden = false;
  g_immersive = false;
}

}  // namespace engine::platform
