// story: what frames the game. install() defines the maker splash
// ("splash") and the intro story ("introSequence") and gives the catalogue
// its build of the story's cut-scene object (kind "introSequence"). The
// program calls it at start-up, before the loading scenes run.
#pragma once

namespace story {

void install();

}  // namespace story
