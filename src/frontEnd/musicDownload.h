// musicDownload: fetches the sixteen high-quality music files into the
// documents directory behind a full-screen progress overlay, and on success
// switches the game's music to them.
//
// Off as delivered: only a settings row carrying hqMusic reaches it (no
// standard row does), and start-up turns high-quality music off every time.
//
//   musicDownload::alert(switchBack, [] {
//     musicDownload::create({.completed = blink, .closed = switchBack, .failed = switchBack});
//   });
//
// Files: sounds::hqMusicFiles (foundation/sounds.h) is the one table, read
// here for the download order and by sounds::playMusic for which file a
// track plays. The engine's mixer plays OGG, so each name is fetched and
// stored with sounds::kMusicFileExtension (".ogg"). File k comes from
// hostAddress() + kPath + name and goes to the documents directory under
// the same name, one at a time in the table's order.
//
// The download's state outlives the overlay: a request under way when the
// player closes the overlay still ends, starts no further request, and on an
// error still turns high-quality music off, with no prompt and no callback.
// An answer outside 200-299 is an error (the engine leaves no file for it),
// so an error page is never stored under a track's name.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "foundation/menuButtons.h"
#include "foundation/pool.h"
#include "foundation/sounds.h"

namespace musicDownload {

inline constexpr const char* kPath = "/tumbit/music/";
inline constexpr int kFileCount = int(sounds::hqMusicFiles.size());

// "http://host:port" of the file host, without a trailing slash. Empty by
// default; the environment variable TUMBIT_MUSIC_HOST sets it at start.
std::string& hostAddress();
// The stored name of file k (1..16): "rails.ogg".
std::string fileName(int k);

// Layout (content px).
inline constexpr float kHeadingSize = 80, kHeadingGap = 10;
inline constexpr float kFrameW = 300, kFrameH = 10, kFrameStroke = 2, kFrameBelow = 10;
inline constexpr float kBarW = 294, kBarH = 4, kBarInset = 3;
inline constexpr double kMinProgress = 0.01;
inline constexpr float kDancerSide = 180, kDancerBelow = 10, kDancerScale = 0.5f;
// The dance: up 10 px and a 1 degree tilt in 150 ms, back in 150 ms.
inline constexpr float kLift = 10, kTilt = 1;
inline constexpr double kHalfBeatMs = 150;
// Notes: 6 at full graphics; they start 5 to 9 px out and fly 10 to 20 px
// further over 500 to 1000 ms.
inline constexpr int kNotes = 6;
inline constexpr int kNoteStartMin = 5, kNoteStartMax = 9, kNoteFlyMin = 10, kNoteFlyMax = 20;
inline constexpr int kNoteMsMin = 500, kNoteMsMax = 1000;
inline constexpr float kAndroidCover = 1.2f;

// The native alert "Download required"; Cancel calls onCancel, OK onAccept
// (each only when given; a cancelled alert calls neither).
void alert(std::function<void()> onCancel, std::function<void()> onAccept);

struct Callbacks {
  std::function<void()> completed, closed, failed;
};

// One dancing pickup with its pool of notes.
class Dancer : public engine::Group {
 public:
  ~Dancer() override;
  void destroy();
  const pool::PoolPtr& notes() const { return notes_; }
  const engine::GroupPtr& pickup() const { return pickup_; }
  int loops() const { return loops_; }

 private:
  friend std::shared_ptr<Dancer> createDancer(const engine::GroupPtr& parent);
  void loop();
  void sendNote();
  engine::GroupPtr pickup_;
  pool::PoolPtr notes_;
  int loops_ = 0;
  bool destroyed_ = false;
};
using DancerPtr = std::shared_ptr<Dancer>;
DancerPtr createDancer(const engine::GroupPtr& parent);

struct Download;

class DownloadOverlay : public engine::Group {
 public:
  ~DownloadOverlay() override;
  // "Network error": OK calls the closed callback and destroys the overlay.
  void failedAlert();
  // Removes the overlay with everything in it (the download is not stopped).
  void destroy();
  // Clamped to at most 1; 0 shows as 0.01.
  void setProgress(double p);
  double progress() const { return progress_; }

  const menuButtons::MenuButtonPtr& closeButton() const { return closeButton_; }
  const std::shared_ptr<engine::display::RectShape>& bar() const { return bar_; }
  const std::vector<DancerPtr>& dancers() const { return dancers_; }

 private:
  friend std::shared_ptr<DownloadOverlay> create(Callbacks callbacks);
  void build();
  void closeByPlayer();

  std::shared_ptr<Download> download_;
  menuButtons::MenuButtonPtr closeButton_;
  std::shared_ptr<engine::display::RectShape> frame_, bar_;
  engine::display::TextPtr heading_;
  std::vector<DancerPtr> dancers_;
  std::function<void()> previousBack_;
  double progress_ = kMinProgress;
  bool destroyed_ = false;
};
using DownloadOverlayPtr = std::shared_ptr<DownloadOverlay>;

// The overlay at the front of the stage; the first file is asked for at once.
DownloadOverlayPtr create(Callbacks callbacks);

}  // namespace musicDownload
