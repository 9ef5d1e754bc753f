/*
 * Turns a level's stored plans into line-based text and back, and derives the par and its bounds
 * from a basis time. write() puts out the level's own lines and then a block for each plan
 * present. read() keeps a pointer to the block last opened, so launch, result and path lines
 * belong to the nearest plan line above them. load() and save() wrap the two with file access; a
 * failed read gives an empty optional and, if the caller passed a string, the reason.
 */
#include "planFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace planFile {
namespace {

std::string num(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  std::string s = b;
  // Only a fraction may lose its zeros: 3.20 becomes 3.2 and 5.00 becomes 5, but 100 printed with
  // no decimals has no point and must stay 100.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.001 at two decimals prints as -0.00 and is stripped to -0.
  if (s == "-0") s = "0";
  return s;
}

// Rounds as it writes: drags keep two decimals and path points none, so a plan read back can
// differ slightly from the one in memory.
void writePlan(std::string& out, const char* name, const Plan& p) {
  out += std::string("plan ") + name + "\n";
  for (const auto& l : p.launches) {
    out += std::to_string(l.frame) + (l.tap ? " tap" : " drag " + num(l.dx, 2) + " " + num(l.dy, 2)) + "\n";
  }
  if (p.result) {
    const Result& r = *p.result;
    char b[160];
    std::snprintf(b, sizeof b, "result %s %d %.3f pickup %d window %d %d\n", r.won ? "won" : "lost", r.frame,
                  r.seconds, r.pickup ? 1 : 0, r.windowDegrees, r.windowFrames);
    out += b;
  }
  if (!p.path.empty()) {
    out += "path";
    for (const auto& q : p.path) out += " " + num(q.x, 0) + "," + num(q.y, 0);
    out += "\n";
  }
}

// Also rejects NaN and infinity, which a plain range test would handle less plainly.
bool finite(double v) { return std::isfinite(v) && std::fabs(v) < 1e7; }

}  // namespace

// Rounds up to a whole tenth: a sum of 3.21 becomes 32.1, then 33, then 3.3. The slack can put the
// result at most about 1e-7 s below parFloor().
double parFor(double basisSeconds) {
  // A hair below a tenth stays on it: 3.2000000001 is a par of 3.2.
  return std::ceil((basisSeconds * kParFactor + kParMarginSeconds) * 10 - 1e-6) / 10;
}
double parFloor(double basisSeconds) { return basisSeconds * kParFactor + kParMarginSeconds; }
double parCeiling(double basisSeconds) { return 2 * basisSeconds + 1; }
std::string parText(double seconds) { return num(seconds, 1); }

std::string write(const File& f) {
  std::string out;
  out += "# Level " + std::to_string(f.level) +
         ": plans that win it, found and timed by the headless player (tools/player/README.md).\n";
  out += "# A launch is \"<release frame> drag <dx> <dy>\" or \"<release frame> tap\", frames from the level's\n";
  out += "# first frame at 60 fps. Written by `levelplayer search`; the CI check replays them.\n";
  out += "level " + std::to_string(f.level) + "\n";
  // Absent values get no line at all, and read() then leaves them empty.
  if (f.basis) out += "basis " + num(*f.basis, 3) + "\n";
  if (f.par) out += "par " + parText(*f.par) + "\n";
  if (f.basisPlan) writePlan(out, "basis", *f.basisPlan);
  if (f.pickupPlan) writePlan(out, "pickup", *f.pickupPlan);
  if (f.basisPlan30) writePlan(out, "basis30", *f.basisPlan30);
  if (f.pickupPlan30) writePlan(out, "pickup30", *f.pickupPlan30);
  return out;
}

std::optional<File> read(std::string_view text, std::string* why) {
  File f;
  // Points into f's own optionals, so it is good only while f stays in place.
  Plan* plan = nullptr;
  std::istringstream in{std::string(text)};
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& what) -> std::optional<File> {
    // n counts blank and comment lines too, so it matches what an editor shows.
    if (why) *why = "line " + std::to_string(n) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++n;
    if (line.size() > 100000) return fail("too long");
    std::istringstream w(line);
    std::string head;
    if (!(w >> head) || head[0] == '#') continue;
    if (head == "level") {
      if (!(w >> f.level) || f.level < 1) return fail("a level id");
    } else if (head == "basis" || head == "par") {
      double v;
      if (!(w >> v) || !finite(v) || v < 0) return fail("a number of seconds");
      (head == "basis" ? f.basis : f.par) = v;
    } else if (head == "plan") {
      std::string name;
      w >> name;
      // emplace() starts from an empty plan, so a repeated name drops the earlier block.
      if (name == "basis") plan = &f.basisPlan.emplace();
      else if (name == "pickup") plan = &f.pickupPlan.emplace();
      else if (name == "basis30") plan = &f.basisPlan30.emplace();
      else if (name == "pickup30") plan = &f.pickupPlan30.emplace();
      else return fail("a plan is basis, pickup, basis30 or pickup30");
    } else if (head == "result" || head == "path") {
      if (!plan) return fail(head + " outside a plan");
      if (head == "path") {
        std::string pt;
        while (w >> pt) {
          Point2 q;
          if (std::sscanf(pt.c_str(), "%lf,%lf", &q.x, &q.y) != 2 || !finite(q.x) || !finite(q.y))
            return fail("a path point");
          plan->path.push_back(q);
        }
        // Points are appended, so several path lines in one block join up.
        continue;
      }
      Result r;
      std::string outcome, k1, k2;
      int pickup = 0;
      // The two label words are read into k1 and k2 and compared, which catches fields that have
      // shifted.
      if (!(w >> outcome >> r.frame >> r.seconds >> k1 >> pickup >> k2 >> r.windowDegrees >> r.windowFrames) ||
          k1 != "pickup" || k2 != "window" || !finite(r.seconds))
        return fail("a result");
      r.won = outcome == "won";
      r.pickup = pickup != 0;
      plan->result = r;
    } else {
      // Any other first word has to be a launch's release frame.
      if (!plan) return fail("a launch outside a plan");
      Launch l;
      std::string kind;
      char* end = nullptr;
      const long frame = std::strtol(head.c_str(), &end, 10);
      // A leftover character fails the line, as in 12x, and the upper limit keeps the cast to int
      // in range.
      if (*end || frame < 0 || frame > 10'000'000) return fail("a release frame");
      l.frame = int(frame);
      if (!(w >> kind)) return fail("drag or tap");
      if (kind == "tap") {
        l.tap = true;
      } else if (kind == "drag") {
        // Length counts, not each axis: 0.6 0.6 is about 0.85 long and is refused, 0.8 0.8 is
        // about 1.13 and passes.
        if (!(w >> l.dx >> l.dy) || !finite(l.dx) || !finite(l.dy) || std::hypot(l.dx, l.dy) < 1)
          return fail("a drag vector");
      } else {
        return fail("drag or tap");
      }
      // Frames must strictly rise, so two launches on one frame are refused as well.
      if (!plan->launches.empty() && l.frame <= plan->launches.back().frame) return fail("frames out of order");
      plan->launches.push_back(l);
    }
  }
  if (f.level < 1) return fail("no level line");
  return f;
}

std::string pathOf(const std::string& folder, int level) { return folder + "/" + std::to_string(level) + ".txt"; }

std::optional<File> load(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream s;
  s << in.rdbuf();
  // The limit is 4 MiB, tested before any parsing.
  if (s.str().size() > (1u << 22)) {
    if (why) *why = path + " is too large";
    return std::nullopt;
  }
  return read(s.str(), why);
}

bool save(const std::string& path, const File& file) {
  // Written beside the target, so the rename stays within one folder.
  const std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary);
    out << write(file);
    if (!out) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace planFile
