#include "engine/platform/share.h"

#include <system_error>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/platform/internal.h"
#include "engine/platform/platform.h"
#include "engine/storage/files.h"

namespace engine::platform {
namespace fs = std::filesystem;
namespace {
std::shared_ptr<ShareSink> g_sink;

void report(ShareCallback done, ShareResult result) {
  if (!done) return;
  post([done = std::move(done), result = std::move(result)] { done(result); });
}

// A folder name from data must stay one folder inside shared/.
std::string safeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    out += (c == '/' || c == '\\' || u < 0x20) ? '_' : c;
  }
  if (out.empty() || out == "." || out == "..") out = "share";
  return out;
}
}  // namespace

FolderShareSink::FolderShareSink(fs::path documents) : documents_(std::move(documents)) {}

fs::path FolderShareSink::folderFor(const ShareRequest& request) const {
  fs::path docs = documents_.empty() ? documentsDirectory() : documents_;
  std::string name = request.name.empty() ? std::to_string(clock::epochSeconds()) : request.name;
  return docs / "shared" / safeName(name);
}

bool FolderShareSink::share(const ShareRequest& request, ShareCallback done) {
  ShareResult result;
  fs::path folder = folderFor(request);
  std::error_code ec;
  auto fail = [&](std::string why) {
    log::printf("platform: share failed: %s", why.c_str());
    result.error = std::move(why);
    report(std::move(done), result);
    return false;
  };
  if (!request.image.empty() && !fs::is_regular_file(request.image, ec))
    return fail("no image at " + request.image.string());
  // Replace, not merge: the old picture of a same-named share must not linger.
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) return fail("cannot make " + folder.string() + ": " + ec.message());
  // Both files are written the atomic way, as every file the game writes.
  std::string error;
  if (!request.image.empty()) {
    auto image = storage::readFile(request.image.string(), &error);
    if (!image || !storage::writeFile((folder / request.image.filename()).string(), *image, &error))
      return fail("cannot copy the image: " + error);
  }
  std::string message = request.message + "\n";
  if (!request.link.empty()) message += "\n" + request.link + "\n";
  if (!storage::writeFile((folder / "message.txt").string(), message, &error))
    return fail("cannot write " + (folder / "message.txt").string() + ": " + error);
  result.completed = true;
  result.folder = folder;
  report(std::move(done), result);
  return true;
}

bool RecordingShareSink::share(const ShareRequest& request, ShareCallback done) {
  requests.push_back(request);
  ShareResult r;
  r.completed = available && completes;
  if (!r.completed) r.error = available ? "refused" : "sharing is not available";
  if (reports) report(std::move(done), r);
  return available;
}

std::shared_ptr<ShareSink> shareSink() {
  if (!g_sink) g_sink = std::make_shared<FolderShareSink>();
  return g_sink;
}

void setShareSink(std::shared_ptr<ShareSink> sink) { g_sink = std::move(sink); }

bool share(const ShareRequest& request, ShareCallback done) { return shareSink()->share(request, std::move(done)); }

void detail::resetShare() { g_sink.reset(); }

}  // namespace engine::platform
