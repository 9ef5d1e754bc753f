// videoIndex: the bookkeeping of the intermission clips in the "videos"
// store: which stages have already offered their clip ("seenStages", five
// flags) and which of the five clips played last ("currentVideo", 0 before
// the first).
//
// Who calls it: start-up step 20 (init), the stage screen's run start
// (canWatchVideo) and its next-stage arrow (resetWatched), the scene "video"
// (getVideoNumber). The clips play in the order 1, 2, 3, 4, 5, 1, ... over
// all stages. Stage 1 starts flagged as seen, so before the first stage
// change only stages 2 to 5 offer a clip.
#pragma once
#include <array>

namespace videoIndex {

inline constexpr int amountOfVideos = 5;
inline constexpr int kStages = 5;

// On the first start ever (no "currentVideo" stored) writes the defaults
// (stage 1 seen, clip 0); then loads both keys and saves the store.
void init();
// True when the stage's flag was clear. Sets it in every case, in memory
// and in the store (the store is written by its next save). A stage out of
// 1..5 has no flag: false, nothing changes.
bool canWatchVideo(int stage);
// The next clip number, 1 to 5 and then 1 again; stored and saved.
int getVideoNumber();
// Clears all five flags; stored and saved.
void resetWatched();

// The copies in memory (tests and screens read them).
int currentVideo();
const std::array<bool, kStages>& seenStages();

}  // namespace videoIndex
