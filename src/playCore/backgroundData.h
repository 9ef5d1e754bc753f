// backgroundData: the six background drawings, read once at start-up and kept
// for the life of the program. Start-up calls init() after the sounds and
// before the run hooks; backgroundGenerator turns an entry into shapes.
//
// The files are "backgrounds/background<n>.json" in the resource folder
// (authored in assets/backgrounds/, copied by the build). Their form is
// described in backgroundGenerator.h.
#pragma once
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace backgroundData {

// Loads background 1 .. globals::backgroundCount. A file that cannot be read
// or decoded leaves its entry empty (loadTable logs the line); calling again
// reloads every entry.
void init();

// Entry n (1-based) of the loaded drawings; nullptr when n is out of range,
// init() has not run, or the file failed to load.
const nlohmann::json* get(int n);

// How many entries init() made room for (the background count at that time).
int count();

// Puts a drawing in place of entry n, growing the list when needed (tests,
// the developer tools' drawing preview). nullopt clears the entry.
void set(int n, std::optional<nlohmann::json> drawing);

// Forgets every entry (tests).
void reset();

}  // namespace backgroundData
