// Lines of one kind that a hostile input can repeat without end (a refused
// row of a text, a refusal every frame): the first `shown` are printed
// through engine::log, the rest only counted, and finish() (or the
// destructor) prints one line "<what>: <n> more like these not shown" when
// any were held back.
#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace engine::log {

class Quota {
 public:
  explicit Quota(std::string what, int shown = 5) : what_(std::move(what)), shown_(shown) {}
  ~Quota() { finish(); }
  Quota(const Quota&) = delete;
  Quota& operator=(const Quota&) = delete;
  void print(std::string_view line);
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Lines held back so far.
  int heldBack() const { return heldBack_; }
  // Prints the count of lines held back, if any, and starts over.
  void finish();

 private:
  bool take();
  std::string what_;
  int shown_, printed_ = 0, heldBack_ = 0;
};

}  // namespace engine::log
