// menuSounds: how the stage-screen and title pieces make their sounds (clicks, jumps,
// unlocks). By default straight to the sound unit with its usual random
// pitch; tests record through setPlayer to see what a press played, or that
// it played nothing.
#pragma once
#include <functional>
#include <string_view>

namespace menuSounds {

using Player = std::function<void(std::string_view name)>;
// Empty: back to the sound unit.
void setPlayer(Player player);
void play(std::string_view name);
// The same without the pitch variation (the title's clicks).
void playPlain(std::string_view name);
// "jump010" followed by a random number from 1 to 3.
void playJump();

}  // namespace menuSounds
