// Leaving the game for the outside world: links, quitting, system bars.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine::platform {

// Opens an http or https link in the user's browser. Anything else (file:,
// javascript:, mailto:, a bare path, a link holding spaces or control
// characters) is refused with a log line and false, so a link read from data
// can never reach another program as something it was not. The link goes to
// the opener as one argument: the default opener is SDL_OpenURL, which starts
// the desktop's URL handler directly, never through a shell.
bool openURL(std::string_view url);
// The scheme rule alone (no side effects).
bool isOpenableURL(std::string_view url);

// Replaces what openURL hands an accepted link to (tests record instead of
// starting a browser). An empty function restores SDL_OpenURL. The opener
// answers whether it succeeded.
using UrlOpener = std::function<bool(const std::string& url)>;
void setUrlOpener(UrlOpener opener);

// Asks the program to end. The App installs the handler (it leaves its loop);
// with none installed an SDL quit event is pushed, so the input module's quit
// request ends the loop all the same; with SDL not running it is only logged.
void requestQuit();
void setQuitHandler(std::function<void()> handler);

// A desktop window has neither, so both only remember what was asked (the
// game calls them at start and at every resume).
void setStatusBarHidden(bool hidden);
bool isStatusBarHidden();
void setImmersive(bool on);
bool isImmersive();

}  // namespace engine::platform
