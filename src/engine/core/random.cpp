/*
 * Draws every number from one shared generator, so seed() or restore() fixes the sequence that
 * follows. Distributions are made anew per call and carry nothing over that state() would miss.
 */
#include "engine/core/random.h"

#include <random>
#include <sstream>
#include <utility>

namespace engine::random {
namespace {
std::mt19937_64 g_gen{0x7475'6d62'6974ULL};
}

void seed(uint64_t s) { g_gen.seed(s); }

int intRange(int lo, int hi) {
  // The distribution requires lo <= hi.
  if (lo > hi) std::swap(lo, hi);
  std::uniform_int_distribution<int> d(lo, hi);
  return d(g_gen);
}

int upTo(int n) { return n <= 1 ? 1 : intRange(1, n); }

double fraction() {
  std::uniform_real_distribution<double> d(0.0, 1.0);
  return d(g_gen);
}

std::string state() {
  std::ostringstream out;
  out << g_gen;
  return out.str();
}

bool restore(std::string_view text) {
  std::istringstream in{std::string(text)};
  // Parsed into a local generator so that malformed text leaves the running sequence untouched.
  std::mt19937_64 gen;
  in >> gen;
  if (in.fail()) return false;
  g_gen = gen;
  return true;
}

}  // namespace engine::random
