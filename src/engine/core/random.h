// The one seeded random generator of the program. Game code never uses
// rand() or its own engines, so a seeded test run is repeatable.
#pragma once
#include <cstdint>

namespace engine::random {

void seed(uint64_t s);
// Whole number in [lo, hi], both ends included. lo > hi is swapped.
int intRange(int lo, int hi);
// 1..n inclusive (the game's "random(n)").
int upTo(int n);
// Fraction in [0, 1).
double fraction();

}  // namespace engine::random
