// glowPositionsModule: where the body's two glow sprites sit for every frame
// of every sequence. The art of each pose holds its two lit spots (the eyes
// and the hands, by pose) in different places, so the glows are moved with
// the frame rather than drawn into the sheet, where they could not take the
// scheme's glow alpha.
//
// get() answers a fresh copy each call: the creature clone keeps a copy
// without "death", and a body may change its own without touching another's.
// Sequences with no entry ("bubbleFloat", "specialJump02Slow",
// "specialJump01Fast", "punch", "spin") leave the glows where they are.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/helperFunctions.h"

namespace glowPositionsModule {

// Offsets of glow 1 (the one on the left, negative x) and glow 2 in the
// body's layer group.
struct GlowPair {
  Point glow1, glow2;
};
// Entry i is frame i + 1 of the sequence.
using FrameList = std::vector<GlowPair>;
using GlowTable = std::map<std::string, FrameList, std::less<>>;

GlowTable get();

// The pair for a sequence and a 1-based frame, or nullptr when the table has
// no such sequence or frame.
const GlowPair* find(const GlowTable& table, std::string_view sequence, int frame);

}  // namespace glowPositionsModule
