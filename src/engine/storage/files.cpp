#include "engine/storage/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

// Where an installed game keeps its resources, from the folder of its
// executable (the install's bin/ to its share/tumbit/).
#ifndef TUMBIT_RESOURCES_FROM_EXECUTABLE
#define TUMBIT_RESOURCES_FROM_EXECUTABLE "../share/tumbit"
#endif

namespace engine::storage {
namespace {

std::string g_resourceOverride;
std::string g_documentsOverride;
long g_failWritesAfter = -1;
bool g_failRenames = false;
// Every fsync that makes a save durable goes through here (a test watches it).
testing::SyncCall g_sync = &::fsync;

std::string reason(int err) { return std::strerror(err); }

void setError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

std::string executableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

// Found from the executable, never from a path compiled in, so an installed
// or moved game finds its own: a resources/ folder beside it, the install's
// data folder, or, for the programs of a build tree (the game, the tools, the
// benchmarks, each in a folder of its own), the resources/ folder of the
// nearest enclosing folder that is a build tree (it has a CMakeCache.txt).
std::string findResourceDirectory() {
  namespace fs = std::filesystem;
  const fs::path exe = executableFolder();
  if (isDirectory((exe / "resources").string())) return (exe / "resources").string();
  fs::path installed = (exe / TUMBIT_RESOURCES_FROM_EXECUTABLE).lexically_normal();
  if (isDirectory(installed.string())) return installed.string();
  std::error_code ec;
  for (fs::path dir = exe; !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / "CMakeCache.txt", ec) && isDirectory((dir / "resources").string()))
      return (dir / "resources").string();
    if (dir == dir.root_path()) break;
  }
  return (exe / "resources").string();
}

const std::string& defaultResourceDirectory() {
  static const std::string dir = findResourceDirectory();
  return dir;
}

std::string defaultDocumentsDirectory() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tumbit";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/tumbit";
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return std::string(pw->pw_dir) + "/.local/share/tumbit";
  log::print("storage: no home folder; documents go to ./tumbit-data");
  return "./tumbit-data";
}

std::string trimTrailingSlashes(std::string_view s) {
  while (s.size() > 1 && s.back() == '/') s.remove_suffix(1);
  return std::string(s);
}

// write(2) until done; EINTR and short writes are normal on some file systems.
bool writeAll(int fd, std::string_view data, int* err) {
  size_t done = 0;
  while (done < data.size()) {
    size_t chunk = data.size() - done;
    if (g_failWritesAfter >= 0) {
      size_t allowed = static_cast<size_t>(g_failWritesAfter);
      if (done >= allowed) {
        *err = EIO;
        return false;
      }
      chunk = std::min(chunk, allowed - done);
    }
    ssize_t n = ::write(fd, data.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  g_sync(fd);
  ::close(fd);
}

}  // namespace

std::string resourceDirectory() {
  return g_resourceOverride.empty() ? defaultResourceDirectory() : g_resourceOverride;
}

std::string documentsDirectory() {
  return g_documentsOverride.empty() ? defaultDocumentsDirectory() : g_documentsOverride;
}

void setResourceDirectory(std::string dir) { g_resourceOverride = trimTrailingSlashes(dir); }
void setDocumentsDirectory(std::string dir) { g_documentsOverride = trimTrailingSlashes(dir); }

bool isSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> join(std::string_view base, std::string_view name) {
  if (!isSafeName(name)) {
    std::string shown(name.substr(0, std::min<size_t>(name.size(), 200)));
    for (char& c : shown)
      if (c == '\0') c = '?';
    log::printf("storage: refused the file name \"%s\": it would leave its folder", shown.c_str());
    return std::nullopt;
  }
  std::string out = trimTrailingSlashes(base.empty() ? std::string_view(".") : base);
  if (out.size() != 1 || out[0] != '/') out.push_back('/');
  out.append(name);
  return out;
}

std::optional<std::string> pathFor(std::string_view name, Root root) {
  return join(root == Root::resource ? resourceDirectory() : documentsDirectory(), name);
}

std::string parentOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeDirectories(const std::string& dir, std::string* error) {
  if (isDirectory(dir)) return true;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (isDirectory(dir)) return true;
  setError(error, ec ? ec.message() : std::string("not a folder"));
  return false;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

std::string RegularFile::name() const { return "/proc/self/fd/" + std::to_string(fd_); }

std::optional<RegularFile> openRegularFile(const std::string& path, std::string* error) {
  // O_NONBLOCK: opening a named pipe must not wait for a writer; the type
  // check below refuses it before any read.
  RegularFile file;
  file.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file.fd_ < 0) {
    setError(error, reason(errno));
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(file.fd_, &st) != 0) {
    setError(error, reason(errno));
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    setError(error, S_ISDIR(st.st_mode) ? reason(EISDIR) : std::string("not a regular file"));
    return std::nullopt;
  }
  // Reads of a regular file never wait anyway; blocking mode is what the
  // libraries that read through the descriptor expect.
  ::fcntl(file.fd_, F_SETFL, ::fcntl(file.fd_, F_GETFL) & ~O_NONBLOCK);
  file.size_ = static_cast<long long>(st.st_size);
  return file;
}

std::optional<std::string> readFile(const std::string& path, std::string* error, size_t maxBytes) {
  auto file = openRegularFile(path, error);
  if (!file) return std::nullopt;
  auto tooLarge = [&] {
    setError(error, "larger than " + std::to_string(maxBytes) + " bytes");
    return std::nullopt;
  };
  const long long size = file->size();
  if (size > 0 && static_cast<unsigned long long>(size) > maxBytes) return tooLarge();
  std::string out;
  if (size > 0) out.reserve(static_cast<size_t>(size));
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(file->fd(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      setError(error, reason(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (out.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

bool writeFile(const std::string& path, std::string_view data, std::string* error) {
  std::string dir = parentOf(path);
  std::string dirError;
  if (!makeDirectories(dir, &dirError)) {
    setError(error, "cannot create the folder " + dir + ": " + dirError);
    return false;
  }
  const std::string tmp = tempPathFor(path);
  int fd = createTemporaryFile(tmp, error);
  if (fd < 0) return false;
  int err = 0;
  bool ok = writeAll(fd, data, &err);
  if (ok && g_sync(fd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    setError(error, reason(err));
    return false;
  }
  syncFolder(dir);
  return true;
}

int createTemporaryFile(const std::string& path, std::string* error) {
  // A temporary file left by a save that died half-way was never the real
  // file: it goes. Then a new file only: O_EXCL fails on anything put back
  // in between, and O_NOFOLLOW on a link.
  ::unlink(path.c_str());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) setError(error, reason(errno));
  return fd;
}

bool appendFile(const std::string& path, std::string_view data, std::string* error) {
  // O_NONBLOCK: a pipe with no reader fails at once instead of waiting for
  // one. O_NOFOLLOW: a link in the file's place is not appended through.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    setError(error, reason(errno));
    return false;
  }
  struct stat st;
  int err = 0;
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) err = errno;
  if (ok && !S_ISREG(st.st_mode)) {
    ::close(fd);
    setError(error, "not a regular file");
    return false;
  }
  if (ok) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ok = writeAll(fd, data, &err);
  }
  ::close(fd);
  if (!ok) setError(error, reason(err));
  return ok;
}

bool removeFile(const std::string& path, std::string* error) {
  if (::unlink(path.c_str()) == 0) return true;
  setError(error, reason(errno));
  return false;
}

bool renameFile(const std::string& from, const std::string& to, std::string* error) {
  if (g_failRenames) {
    setError(error, reason(EACCES));
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) {
    syncFolder(parentOf(to));
    return true;
  }
  setError(error, reason(errno));
  return false;
}

std::string tempPathFor(const std::string& path) { return path + ".tmp"; }

namespace testing {
void failWritesAfter(long bytes) { g_failWritesAfter = bytes < 0 ? -1 : bytes; }
void failRenames(bool on) { g_failRenames = on; }
void setSyncCall(SyncCall call) { g_sync = call ? call : &::fsync; }
}  // namespace testing

}  // namespace engine::storage
