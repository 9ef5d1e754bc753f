// Music scores (assets/music/*.score): a small text form of a loop of
// electronic music, parts over chord progressions.
//
//   tempo 124            beats per minute; a bar is 16 steps of a 16th note
//   swing 0.08           delay of the off 16ths, as a share of a step
//   menu pad arp lead    the parts the menu stem keeps
//   room 0.6             size of the shared reverb (0..1)
//   part bass synth wave=saw cut=600 fenv=2 res=0.3 a=0.002 d=0.15 s=0.4 r=0.05 follow=root oct=2 gain=0.5
//   part kick kick gain=0.9
//   section A chords=Am,F,C,G:2 bars=8
//     kick  x...x...x...x...
//     bass  x.xo x.xo x.xf x.x.
//     lead  e5 - - . d5 - c5 - a4 - - - . . . .
//   song A A B A
//
// Parts: drums (kick snare hat openhat clap tom perc) or synth. Synth keys:
//   wave saw|square|triangle|sine|supersaw, duty, detune (cents, supersaw),
//   cut (Hz), res, fenv (octaves of filter opening at a note's start, closing
//   over d), a d s r (seconds, sustain 0..1), gain, pan (-1..1), vib (semitones),
//   vibrate, rev (reverb send), delay=steps,feedback,mix, oct (follow octave),
//   follow root|chord|arp|none, order up|down|updown (arp), span (arp octaves),
//   glide (seconds; mono parts slide between notes), mono=1.
// Drum keys: gain, pan, tune (pitch factor), decay (factor), rev.
// Section lines: a part's pattern, cycled over the section. A pattern is
// either a step string (x hit, X accent, o octave up, f fifth, - hold,
// . nothing; spaces ignored) or note tokens (c4 f#3 eb5, - hold, . rest,
// [c4,e4,g4] a chord). Chords: root (A..G, # or b), then "", m, 7, m7,
// maj7, sus2, sus4, dim, add9; ":n" holds it n bars.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace music {

struct Part {
  std::string name, kind;  // kind: synth or a drum name
  std::map<std::string, std::string> values;
  int line = 0;
};

struct PatternStep {
  // What starts on this step: a hit (drums / follow parts) or notes.
  bool hit = false, accent = false, hold = false;
  int follow = 0;  // 0 chord tone, 1 octave up, 2 fifth
  std::vector<int> notes;  // MIDI numbers for written notes
};

struct Section {
  std::string name;
  int bars = 4;
  std::vector<std::vector<int>> chords;  // one chord (MIDI pitch classes from C=0, with root first) per bar
  std::vector<int> chordRoots;           // root pitch class per bar
  std::map<std::string, std::vector<PatternStep>> patterns;
  int line = 0;
};

struct Score {
  double tempo = 120, swing = 0, room = 0.5;
  std::vector<std::string> menu;
  std::vector<Part> parts;
  std::map<std::string, Section> sections;
  std::vector<std::string> song;
};

bool parseScore(const std::string& text, Score& out, std::string& error);
// "a4" -> 69, "c#3" -> 49; -1 when the text is no note.
int parseNote(const std::string& text);
// "Am7" -> root 9 and the intervals {0, 3, 7, 10}; false when unknown.
bool parseChord(const std::string& text, int& root, std::vector<int>& intervals);

}  // namespace music
