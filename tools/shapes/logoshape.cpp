// logoshape: writes the title logo's shape file from its letter outlines
// (assets/shapes/bigLogo.txt, whose header describes the lines it reads).
// For each depth layer, back to front, every letter is one filled polygon
// shifted by the layer's offset; then the faces, the counters cut into
// them, the glints under the faces' top edges, the top edges as lines and a
// stud on each letter. Every line element carries its stroke, since an
// element without one sets the stroke back to white.
//
//   logoshape bigLogo.txt bigLogoShape.json
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct Pt {
  double x, y;
};
using Poly = std::vector<Pt>;

struct Letter {
  std::string name;
  Poly face;
  std::vector<std::pair<int, Poly>> cuts;
};

// One layer behind the faces: its grey level and how far each letter outline is shifted.
struct Depth {
  int grey;
  double dx, dy;
};

// An unset glint, edge or stud makes build skip that pass; face must be set, because build
// dereferences it without a test.
struct Logo {
  std::vector<Depth> depths;
  std::optional<int> face, glint, edge, stud;
  double glintDepth = 0, edgeWidth = 1, studSize = 0;
  std::vector<Letter> letters;
};

// Takes the rest of the line as words of the form "12,3.5", with no space around the comma. Fewer
// than three points is a failure, since they enclose no area.
bool readPoints(std::istringstream& in, Poly& out) {
  std::string pair;
  while (in >> pair) {
    Pt p;
    char comma = 0;
    std::istringstream one(pair);
    if (!(one >> p.x >> comma >> p.y) || comma != ',' || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    out.push_back(p);
  }
  return out.size() >= 3;
}

// Stops at the first bad line and returns nothing, with the line number and the text left after
// comment removal in error.
std::optional<Logo> read(std::istream& in, std::string& error) {
  Logo logo;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    bool ok = true;
    if (key == "depth") {
      Depth d{};
      ok = bool(words >> d.grey >> d.dx >> d.dy);
      logo.depths.push_back(d);
    } else if (key == "face") {
      // The optional needs a value before the stream can write into it. A second face line
      // replaces the first.
      logo.face.emplace();
      ok = bool(words >> *logo.face);
    } else if (key == "glint") {
      logo.glint.emplace();
      ok = bool(words >> *logo.glint >> logo.glintDepth);
    } else if (key == "edge") {
      logo.edge.emplace();
      ok = bool(words >> *logo.edge >> logo.edgeWidth);
    } else if (key == "stud") {
      logo.stud.emplace();
      ok = bool(words >> *logo.stud >> logo.studSize);
    } else if (key == "letter") {
      Letter l;
      ok = bool(words >> l.name) && readPoints(words, l.face);
      logo.letters.push_back(std::move(l));
    } else if (key == "cut") {
      int grey = 0;
      Poly p;
      // A cut belongs to the letter line above it. The empty test comes first because back() on an
      // empty vector is undefined.
      ok = !logo.letters.empty() && bool(words >> grey) && readPoints(words, p);
      if (ok) logo.letters.back().cuts.emplace_back(grey, std::move(p));
    } else {
      ok = false;
    }
    if (!ok) {
      error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
      return std::nullopt;
    }
  }
  if (!logo.face || logo.letters.empty()) {
    error = "no face colour or no letters";
    return std::nullopt;
  }
  return logo;
}

json grey(int g) { return json::array({g, g, g}); }
// Rounds to two decimals, halves away from zero: 12.3456 becomes 1234.56, then 1235, then 12.35.
double tidy(double v) { return std::round(v * 100) / 100; }

// A filled polygon: the fill first, then one line per edge.
json filled(const json& colour, const Poly& p, double dx = 0, double dy = 0) {
  json shape = json::array();
  shape.push_back({{"fill", colour}});
  for (size_t i = 0; i < p.size(); ++i) {
    const Pt& a = p[i];
    // The modulo joins the last point to the first, so outlines are listed without repeating their
    // starting point.
    const Pt& b = p[(i + 1) % p.size()];
    shape.push_back({{"stroke", colour},
                     {"line", {tidy(a.x + dx), tidy(a.y + dy), tidy(b.x + dx), tidy(b.y + dy)}}});
  }
  return shape;
}

// Even-odd test: counts the edges crossed by a ray going right from the point, and an odd count
// means inside. For a square from 0,0 to 10,10 and the point 5,5, only the edge at x = 10 lies to
// the right, so the result is true. The first comparison passes only when the edge's ends differ
// in y, which also keeps the division from being by zero.
bool inside(const Poly& p, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
  }
  return in;
}

// The horizontal edges with the letter below them.
std::vector<std::pair<Pt, Pt>> topEdges(const Poly& p) {
  std::vector<std::pair<Pt, Pt>> out;
  for (size_t i = 0; i < p.size(); ++i) {
    Pt a = p[i], b = p[(i + 1) % p.size()];
    // The comparison is exact, so an edge that slopes even slightly is not a top edge; zero-length
    // edges are dropped too.
    if (a.y != b.y || a.x == b.x) continue;
    if (a.x > b.x) std::swap(a, b);
    // Y grows downwards, so the probe sits half a unit below the edge's middle. In that same
    // square the top edge probes 5,0.5, which is inside, while the bottom edge probes 5,10.5 and
    // is rejected.
    if (inside(p, (a.x + b.x) / 2, a.y + 0.5)) out.emplace_back(a, b);
  }
  return out;
}

// The order of the shapes in the array is the drawing order, so moving a pass changes what covers
// what.
json build(const Logo& logo) {
  json file = json::array();
  // Depth layers keep the order of the input, which must therefore list the farthest first. All
  // letters of one layer are written before the next layer starts.
  for (const Depth& d : logo.depths)
    for (const Letter& l : logo.letters) file.push_back(filled(grey(d.grey), l.face, d.dx, d.dy));
  for (const Letter& l : logo.letters) {
    file.push_back(filled(grey(*logo.face), l.face));
    for (const auto& [g, cut] : l.cuts) file.push_back(filled(grey(g), cut));
  }
  // Each glint is a rectangle hanging from a top edge: with glintDepth 2, an edge from 0,0 to 10,0
  // fills down to y = 2.
  if (logo.glint)
    for (const Letter& l : logo.letters)
      for (const auto& [a, b] : topEdges(l.face))
        file.push_back(filled(grey(*logo.glint), {{a.x, a.y}, {b.x, b.y}, {b.x, b.y + logo.glintDepth},
                                                  {a.x, a.y + logo.glintDepth}}));
  if (logo.edge) {
    json lines = json::array();
    for (const Letter& l : logo.letters)
      for (const auto& [a, b] : topEdges(l.face))
        lines.push_back({{"stroke", grey(*logo.edge)},
                         {"strokeWidth", logo.edgeWidth},
                         {"line", {tidy(a.x), tidy(a.y), tidy(b.x), tidy(b.y)}}});
    // All the edge lines share one shape, left out when no letter has a horizontal top edge.
    if (!lines.empty()) file.push_back(lines);
  }
  if (logo.stud) {
    json studs = json::array();
    const json red = json::array({*logo.stud, 0, 0});
    studs.push_back({{"fill", red}});
    for (const Letter& l : logo.letters) {
      // Finds the highest point, taking the leftmost on a tie. It is a real vertex of the outline,
      // not the corner of its bounding box. front() is valid because readPoints demands three
      // points.
      Pt corner = l.face.front();
      for (const Pt& p : l.face)
        if (p.y < corner.y || (p.y == corner.y && p.x < corner.x)) corner = p;
      // The stud starts 3 units right of and below that corner, so a corner at 0,0 puts it at 3,3.
      studs.push_back({{"rect", {tidy(corner.x + 3), tidy(corner.y + 3), logo.studSize, logo.studSize}}});
    }
    file.push_back(studs);
  }
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: logoshape bigLogo.txt bigLogoShape.json\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "logoshape: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string error;
  auto logo = read(in, error);
  if (!logo) {
    std::fprintf(stderr, "logoshape: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const json file = build(*logo);
  std::ostringstream text;
  text << "[\n";
  for (size_t s = 0; s < file.size(); ++s) {
    text << "  [\n";
    // Puts each element on its own line and omits the comma after the last one, as JSON requires.
    for (size_t i = 0; i < file[s].size(); ++i) text << "    " << file[s][i].dump() << (i + 1 < file[s].size() ? ",\n" : "\n");
    text << "  ]" << (s + 1 < file.size() ? ",\n" : "\n");
  }
  text << "]\n";
  // Opened only once the input has been read and built, so a bad input leaves an existing output
  // file as it was.
  std::ofstream out(argv[2]);
  out << text.str();
  return out ? 0 : 1;
}
