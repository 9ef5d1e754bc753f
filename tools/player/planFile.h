// planFile: the text of a level's stored plans (tools/leveldata/plans/<id>.txt)
// and the par rule. One file per level, so that levels authored on several
// branches never touch the same file.
//
//   # comment lines and blank lines are skipped
//   level 12
//   basis 2.450          seconds: the fastest win found without the pickup
//   par 4.1              the authored par, parFor(basis)
//   plan basis           the plan that won in `basis` seconds
//   62 drag 53.2 -72.8   a launch: its release frame (frames from the level's
//   140 tap              first frame, at 60 fps) and a drag vector in px, or a tap
//   result won 215 2.450 pickup 0 window 12 9
//   path 0,-18 30,-60 ...
//   plan pickup          on a level with a pickup: a win that takes it
//   ...
//   plan basis30         only where the basis (or pickup) plan does not win
//   plan pickup30        at 30 fps: a plan that wins there, found at 30 fps
//                        (its frames still counted at 60 fps, so even)
//
// `result` is what the player measured when it wrote the plan (outcome, the
// frame the hero got home, the level time, whether the pickup was taken,
// the narrowest angle window in degrees and release window in frames; -1 for
// an angle window where every launch is a tap). `path` is the hero's path,
// one point every few frames, for the level pictures (leveldata render).
// The replay measures everything afresh: these lines only report.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace planFile {

struct Launch {
  int frame = 0;  // release frame, from the level's first frame
  bool tap = false;
  double dx = 0, dy = 0;  // the drag vector, px (not for a tap)
  bool operator==(const Launch&) const = default;
};

struct Result {
  bool won = false;
  int frame = 0;
  double seconds = 0;
  bool pickup = false;
  int windowDegrees = -1;  // -1: no drag in the plan
  int windowFrames = 0;
};

struct Point2 {
  double x = 0, y = 0;
};

struct Plan {
  std::vector<Launch> launches;
  std::optional<Result> result;
  std::vector<Point2> path;
};

struct File {
  int level = 0;
  std::optional<double> basis;  // seconds
  std::optional<double> par;    // seconds
  std::optional<Plan> basisPlan, pickupPlan;
  // The plans for 30 fps where the ones above do not win there.
  std::optional<Plan> basisPlan30, pickupPlan30;
};

// The par rule: the basis (seconds) times kParFactor plus kParMarginSeconds,
// rounded up to a tenth of a second. The basis is a frame-exact player that
// releases the moment it lands; a person aims every launch, so the factor
// gives half the time again and the margin a second for the start.
inline constexpr double kParFactor = 1.5;
inline constexpr double kParMarginSeconds = 1.0;
double parFor(double basisSeconds);
// The bounds the check holds a stored par to: not below the basis plus the
// rule's margin, not above twice the basis plus 1 s.
double parFloor(double basisSeconds);
double parCeiling(double basisSeconds);
// A par as the level text holds it: the shortest form ("4.1", "4").
std::string parText(double seconds);

std::string write(const File& file);
// Nothing (and `why` set) when the text is not a plan file.
std::optional<File> read(std::string_view text, std::string* why = nullptr);

// The file of a level in a plans folder.
std::string pathOf(const std::string& folder, int level);
std::optional<File> load(const std::string& path, std::string* why = nullptr);
bool save(const std::string& path, const File& file);

}  // namespace planFile
