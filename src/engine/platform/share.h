// Sharing a picture and a line of text. A phone hands both to its share
// sheet; the desktop writes them into a folder of the documents directory,
// where the player can pick them up:
//
//   <documents>/shared/<name>/<image file name>   a copy of the image
//   <documents>/shared/<name>/message.txt         the message, a blank line,
//                                                 then the link (when given)
//
// <name> is the request's name, or the clock's epoch seconds when it has
// none (so a virtual-clock test gets the same folder every run). Each share
// makes a new folder and writes only into it: a second share under the same
// name goes to <name>-2 (then -3...), and nothing already in shared/ is
// removed or written over. shared/ itself must be a real folder: a link in
// its place (or anything else) refuses the share, so nothing is written
// outside the documents folder. A share that fails half-way removes what
// it wrote. Completion is reported on the next frame, never inside share().
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

struct ShareRequest {
  std::filesystem::path image;  // a file to share; may be empty (text only)
  std::string message;
  std::string link;
  std::string name;             // folder name under shared/; empty: epoch seconds
};

struct ShareResult {
  bool completed = false;
  std::filesystem::path folder;  // where it went (folder sink); empty otherwise
  std::string error;             // why not, when not completed
};

using ShareCallback = std::function<void(const ShareResult&)>;

class ShareSink {
 public:
  virtual ~ShareSink() = default;
  virtual bool isAvailable() const = 0;
  // Returns false when the request was refused at once (the callback still
  // answers, with completed false).
  virtual bool share(const ShareRequest& request, ShareCallback done) = 0;
};

class FolderShareSink : public ShareSink {
 public:
  // Empty: platform::documentsDirectory(), resolved at each share.
  explicit FolderShareSink(std::filesystem::path documents = {});
  bool isAvailable() const override { return true; }
  bool share(const ShareRequest& request, ShareCallback done) override;
  // <documents>/shared
  std::filesystem::path sharedFolder() const;
  // The folder a share goes to while that name is free.
  std::filesystem::path folderFor(const ShareRequest& request) const;
  // Shares under one name before the sink refuses another.
  static constexpr int kMaxSameName = 1000;

 private:
  std::filesystem::path documents_;
};

// Keeps every request and answers as told.
class RecordingShareSink : public ShareSink {
 public:
  bool available = true;
  bool completes = true;
  // false: the sink never reports (a share sheet that gives no answer).
  bool reports = true;
  std::vector<ShareRequest> requests;

  bool isAvailable() const override { return available; }
  bool share(const ShareRequest& request, ShareCallback done) override;
};

// The active sink (the folder sink until set; nullptr restores it).
std::shared_ptr<ShareSink> shareSink();
void setShareSink(std::shared_ptr<ShareSink> sink);
// Shorthand: shareSink()->share(request, done).
bool share(const ShareRequest& request, ShareCallback done = {});

}  // namespace engine::platform
