/*
 * Reads the score text in one pass, line by line, and then checks the names that lines use of each
 * other. The first word of a line chooses its branch: a section line makes that section current,
 * and a line with an unrecognised first word is taken as a pattern for it. Chords and notes go
 * through parseChord and parseNote, which report failure by return value, while parseScore stops
 * at the first error and leaves a message. The Score is filled as lines are read, so after a
 * failure it holds whatever came before.
 */
#include "score.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace music {
namespace {

// The carriage return is in the set because getline cuts at the newline alone, so text with CRLF
// line ends would otherwise keep it. A string of blanks becomes empty, which parseScore takes as a
// line to skip.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Semitones above C for a letter of either case, or -1 for other characters. The cast matters
// because std::tolower is undefined for negative char values.
int pitchClass(char letter) {
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'c': return 0;
    case 'd': return 2;
    case 'e': return 4;
    case 'f': return 5;
    case 'g': return 7;
    case 'a': return 9;
    case 'b': return 11;
  }
  return -1;
}

// One foreign character makes the whole line note tokens: x.xo x.xf is a step string, while e5 - -
// . is not, because of the e and the 5. An empty list would pass, so parseScore rejects that
// first.
bool isStepString(const std::vector<std::string>& tokens) {
  for (const auto& t : tokens)
    for (char c : t)
      if (!std::strchr("xX.-of", c)) return false;
  // A lone "-" or "." is a note-token pattern too; both read the same.
  return true;
}

}  // namespace

int parseNote(const std::string& text) {
  if (text.size() < 2) return -1;
  int pc = pitchClass(text[0]);
  if (pc < 0) return -1;
  size_t i = 1;
  // The letter was taken already, so a b here is a flat: eb5 is 4 - 1 = 3 and then (5 + 1) * 12 +
  // 3 = 75, while b4 is plain B. A b that ends the text is left for strtol, which refuses it,
  // since no octave could follow.
  if (text[i] == '#') {
    ++pc;
    ++i;
  } else if (text[i] == 'b' && i + 1 < text.size()) {
    --pc;
    ++i;
  }
  if (i >= text.size()) return -1;
  char* end = nullptr;
  long octave = std::strtol(text.c_str() + i, &end, 10);
  if (*end || end == text.c_str() + i) return -1;
  // A pitch class of -1 or 12 needs no wrap here: cb4 is 5 * 12 - 1 = 59, the B below.
  return static_cast<int>((octave + 1) * 12 + pc);
}

bool parseChord(const std::string& text, int& root, std::vector<int>& intervals) {
  if (text.empty()) return false;
  root = pitchClass(text[0]);
  if (root < 0) return false;
  size_t i = 1;
  if (i < text.size() && text[i] == '#') {
    ++root;
    ++i;
  } else if (i < text.size() && text[i] == 'b') {
    --root;
    ++i;
  }
  // Wraps an accidental that crosses the octave: Cb is 0 - 1 and becomes 11, B# is 11 + 1 and
  // becomes 0.
  root = (root + 12) % 12;
  std::string q = text.substr(i);
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},       {"7", {0, 4, 7, 10}},     {"m7", {0, 3, 7, 10}},
      {"maj7", {0, 4, 7, 11}},  {"sus2", {0, 2, 7}},    {"sus4", {0, 5, 7}},      {"dim", {0, 3, 6}},
      {"add9", {0, 4, 7, 14}},  {"madd9", {0, 3, 7, 14}}, {"5", {0, 7}}};
  // The whole rest of the text must match, so maj7 is not read as m with a tail. When this fails
  // root is already written, intervals is not.
  auto it = qualities.find(q);
  if (it == qualities.end()) return false;
  intervals = it->second;
  return true;
}

bool parseScore(const std::string& text, Score& out, std::string& error) {
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  // Points into out.sections. Map entries stay in place when others are added, so it remains valid
  // while more sections are read. Null means that no pattern line is accepted.
  Section* current = nullptr;
  while (std::getline(lines, raw)) {
    ++lineNo;
    std::string line = raw;
    if (size_t hash = line.find('#'); hash != std::string::npos) {
      // "#" is also a sharp: only a "#" that starts a word opens a comment.
      size_t at = std::string::npos;
      // In "lead f#3 e4 # riff" the first # follows an f and stays; the second follows a blank, so
      // the line is cut there.
      for (size_t k = 0; k < line.size(); ++k)
        if (line[k] == '#' && (k == 0 || line[k - 1] == ' ' || line[k - 1] == '\t')) {
          at = k;
          break;
        }
      if (at != std::string::npos) line = line.substr(0, at);
    }
    line = trim(line);
    if (line.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    auto w = words(line);
    const std::string& head = w[0];
    if (head == "tempo" || head == "swing" || head == "room") {
      if (w.size() != 2) return fail(head + " takes one number");
      double v = std::strtod(w[1].c_str(), nullptr);
      (head == "tempo" ? out.tempo : head == "swing" ? out.swing : out.room) = v;
      current = nullptr;
    } else if (head == "menu") {
      out.menu.assign(w.begin() + 1, w.end());
    } else if (head == "part") {
      if (w.size() < 3) return fail("part <name> <kind> key=value...");
      Part p;
      p.name = w[1];
      p.kind = w[2];
      p.line = lineNo;
      for (size_t k = 3; k < w.size(); ++k) {
        size_t eq = w[k].find('=');
        if (eq == std::string::npos) return fail("expected key=value, got " + w[k]);
        p.values[w[k].substr(0, eq)] = w[k].substr(eq + 1);
      }
      out.parts.push_back(std::move(p));
      current = nullptr;
    } else if (head == "section") {
      if (w.size() < 2) return fail("section <name> chords=... bars=n");
      Section s;
      s.name = w[1];
      s.line = lineNo;
      std::string chords = "C";
      for (size_t k = 2; k < w.size(); ++k) {
        if (w[k].rfind("bars=", 0) == 0) s.bars = std::atoi(w[k].c_str() + 5);
        else if (w[k].rfind("chords=", 0) == 0) chords = w[k].substr(7);
        else return fail("unknown section key " + w[k]);
      }
      if (s.bars <= 0) return fail("bars must be positive");
      std::stringstream list(chords);
      std::string item;
      std::vector<std::pair<int, std::vector<int>>> seq;
      while (std::getline(list, item, ',')) {
        int hold = 1;
        if (size_t colon = item.find(':'); colon != std::string::npos) {
          hold = std::atoi(item.c_str() + colon + 1);
          item = item.substr(0, colon);
        }
        int root;
        std::vector<int> iv;
        if (!parseChord(item, root, iv) || hold <= 0) return fail("unknown chord " + item);
        for (int h = 0; h < hold; ++h) seq.push_back({root, iv});
      }
      // G:2 was spread into two entries above, so Am,F,C,G:2 is five bars long; with bars=8 the
      // section gets Am F C G G Am F C. Both vectors end with one entry per bar.
      for (int b = 0; b < s.bars; ++b) {
        auto& c = seq[static_cast<size_t>(b) % seq.size()];
        s.chordRoots.push_back(c.first);
        s.chords.push_back(c.second);
      }
      // s may have been moved from by now, so the message takes the name from the entry in the
      // map.
      auto [it, fresh] = out.sections.emplace(s.name, std::move(s));
      if (!fresh) return fail("section " + it->first + " is written twice");
      current = &it->second;
    } else if (head == "song") {
      out.song.assign(w.begin() + 1, w.end());
      current = nullptr;
    } else {
      // A part named like one of the keywords above cannot get a pattern, since those words are
      // matched first.
      if (!current) return fail("a pattern line belongs in a section: " + head);
      std::vector<std::string> tokens(w.begin() + 1, w.end());
      if (tokens.empty()) return fail("empty pattern for " + head);
      std::vector<PatternStep> steps;
      bool stepString = isStepString(tokens);
      if (stepString) {
        for (const auto& t : tokens)
          for (char c : t) {
            PatternStep st;
            st.hit = c == 'x' || c == 'X' || c == 'o' || c == 'f';
            st.accent = c == 'X';
            st.hold = c == '-';
            st.follow = c == 'o' ? 1 : c == 'f' ? 2 : 0;
            steps.push_back(st);
          }
      } else {
        for (const auto& t : tokens) {
          PatternStep st;
          if (t == "-") {
            st.hold = true;
          } else if (t != ".") {
            // [c4,e4,g4] gives 60, 64 and 67 on one step. Words were split at blanks, so a chord
            // written with blanks inside would fall apart before this.
            std::string body = t;
            if (body.front() == '[' && body.back() == ']') body = body.substr(1, body.size() - 2);
            std::stringstream notes(body);
            std::string n;
            while (std::getline(notes, n, ',')) {
              int midi = parseNote(n);
              if (midi < 0) return fail("not a note: " + n);
              st.notes.push_back(midi);
            }
            st.hit = true;
          }
          steps.push_back(st);
        }
      }
      // A second line for the same part in this section replaces the first.
      current->patterns[head] = std::move(steps);
    }
  }
  // These checks wait for the end so that the song line may come before its sections, and a
  // section before the parts it plays.
  if (out.song.empty()) {
    error = "no song line";
    return false;
  }
  for (const auto& s : out.song)
    if (!out.sections.count(s)) {
      error = "song names unknown section " + s;
      return false;
    }
  for (const auto& [name, sec] : out.sections)
    for (const auto& [part, steps] : sec.patterns) {
      bool known = false;
      for (const auto& p : out.parts) known = known || p.name == part;
      if (!known) {
        error = "line " + std::to_string(sec.line) + ": section " + name + " plays unknown part " + part;
        return false;
      }
    }
  return true;
}

}  // namespace music
