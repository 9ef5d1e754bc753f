#include "engine/platform/share.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

fs::path FolderShareSink::sharedFolder() const {
  return (documents_.empty() ? documentsDirectory() : documents_) / "shared";
}

fs::path FolderShareSink::folderFor(const ShareRequest& request) const {
  std::string name = request.name.empty() ? std::to_string(clock::epochSeconds()) : request.name;
  return sharedFolder() / safeName(name);
}

bool FolderShareSink::share(const ShareRequest& request, ShareCallback done) {
  ShareResult result;
  auto fail = [&](std::string why) {
    log::printf("platform: share failed: %s", why.c_str());
    result.error = std::move(why);
    report(std::move(done), result);
    return false;
  };
  if (!request.image.empty() && !storage::isRegularFile(request.image.string()))
    return fail("no image at " + request.image.string());
  // shared/ must be a folder of its own inside the documents folder: through
  // a link the share would write into (and once deleted from) a folder the
  // game never made.
  const fs::path shared = sharedFolder();
  std::error_code ec;
  fs::create_directories(shared.parent_path(), ec);
  if (::mkdir(shared.c_str(), 0755) != 0 && errno != EEXIST)
    return fail("cannot make " + shared.string() + ": " + std::strerror(errno));
  const auto type = fs::symlink_status(shared, ec).type();
  if (type == fs::file_type::symlink) return fail(shared.string() + " is a link; nothing is written through it");
  if (type != fs::file_type::directory) return fail(shared.string() + " is not a folder");
  // A new folder for this share alone: whatever stands under the name already
  // (an earlier share, something of the player's, a link) is left as it is,
  // and the share goes to the first free "<name>-2", "<name>-3"...
  const fs::path first = folderFor(request);
  fs::path folder;
  for (int n = 1; n <= kMaxSameName && folder.empty(); ++n) {
    fs::path candidate = n == 1 ? first : fs::path(first.string() + "-" + std::to_string(n));
    if (::mkdir(candidate.c_str(), 0755) == 0)
      folder = candidate;
    else if (errno != EEXIST)
      return fail("cannot make " + candidate.string() + ": " + std::strerror(errno));
  }
  if (folder.empty()) return fail("more than " + std::to_string(kMaxSameName) + " shares named " + first.string());
  // Both files are written the atomic way, as every file the game writes. A
  // share that fails takes away what it wrote, and only that.
  std::vector<fs::path> written;
  auto write = [&](const fs::path& path, std::string_view data, std::string& error) {
    if (!storage::writeFile(path.string(), data, &error)) return false;
    written.push_back(path);
    return true;
  };
  auto undo = [&](std::string why) {
    for (const auto& p : written) storage::removeFile(p.string());
    ::rmdir(folder.c_str());
    return fail(std::move(why));
  };
  std::string error;
  if (!request.image.empty()) {
    auto image = storage::readFile(request.image.string(), &error);
    if (!image || !write(folder / request.image.filename(), *image, error))
      return undo("cannot copy the image: " + error);
  }
  std::string message = request.message + "\n";
  if (!request.link.empty()) message += "\n" + request.link + "\n";
  if (!write(folder / "message.txt", message, error))
    return undo("cannot write " + (folder / "message.txt").string() + ": " + error);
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
