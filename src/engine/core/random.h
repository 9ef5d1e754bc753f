// The one seeded random generator of the program. Game code never uses
// rand() or its own engines, so a seeded test run is repeatable.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::random {

void seed(uint64_t s);
// Whole number in [lo, hi], both ends included. lo > hi is swapped.
int intRange(int lo, int hi);
// 1..n inclusive (the game's "random(n)").
int upTo(int n);
// Fraction in [0, 1).
double fraction();

// The generator's whole state as text, and that state put back: the draws
// after a restore are the draws that followed the state's reading. False,
// and the generator as it was, when the text is not such a state.
std::string state();
bool restore(std::string_view text);

}  // namespace engine::random
