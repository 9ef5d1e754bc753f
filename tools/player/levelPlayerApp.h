// levelPlayerApp: the command line of levelplayer (main.cpp lists the
// commands). Every level is played in a process of its own: the commands
// fork a child per replay or search before anything boots the game, so each
// starts as a fresh program would, and levels run side by side (--jobs).
#pragma once
#include <string>
#include <vector>

namespace levelPlayerApp {

int run(const std::vector<std::string>& args);

}  // namespace levelPlayerApp
