// Where the game's files live, and reading and writing them without ever
// leaving a torn file behind.
//
// Two roots:
//   resource   the built assets beside the program (read only). Default: the
//              executable's folder + "/resources" when that folder exists,
//              else the build's resource folder compiled in, else the
//              executable's folder + "/resources" all the same.
//   documents  the player's data: $XDG_DATA_HOME/tumbit, else
//              ~/.local/share/tumbit. Tests and a command-line option point it
//              elsewhere with setDocumentsDirectory().
//
// Names that come from data (a level id, a store name, a downloaded file's
// name) are joined onto a root with join()/pathFor(), which refuse any name
// that could leave the root: an absolute path or a ".." component. A refusal
// is logged once per call and answered with nullopt, never thrown.
//
// writeFile() is atomic: it writes a temporary file in the target's folder
// (target + ".tmp"), fsyncs it, renames it over the target and fsyncs the
// folder, so a crash or power loss at any moment leaves either the old file
// or the new one. A failed write removes its temporary file and leaves the
// target as it was. The temporary file is always a new one (created
// exclusively, never through a link), so a link planted under its name
// cannot turn a save into a write to some other file.
//
// Errors are reported as the file system's reason ("No such file or
// directory") through the optional `error` out-parameters, so the game can
// print its own lines around them.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine::storage {

enum class Root { resource, documents };

std::string resourceDirectory();
std::string documentsDirectory();
// An empty text goes back to the default.
void setResourceDirectory(std::string dir);
void setDocumentsDirectory(std::string dir);

// True when `name` is a relative path that stays inside whatever folder it is
// joined to: not empty, not absolute, no ".." component, no NUL.
bool isSafeName(std::string_view name);
// base + "/" + name, or nullopt (logged) when the name is not safe.
std::optional<std::string> join(std::string_view base, std::string_view name);
// join() onto one of the roots.
std::optional<std::string> pathFor(std::string_view name, Root root = Root::documents);

// The folder part of a path ("a/b/c.box" -> "a/b"; "c.box" -> ".").
std::string parentOf(std::string_view path);

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
// Creates the folder and every missing parent; true if it exists afterwards.
bool makeDirectories(const std::string& dir, std::string* error = nullptr);

// A file opened for reading once it is known to be a regular file (links
// followed). A named pipe, a device or a folder in its place is refused at
// once, never waited on: opening a pipe blocks until a writer comes, and a
// library handed one by name (the video reader, the font loader) would hang
// the game inside its open. Every file the game reads from its folders goes
// through here, directly or through readFile(); the callers log the refusal.
class RegularFile {
 public:
  RegularFile() = default;
  ~RegularFile();
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  int fd() const { return fd_; }
  long long size() const { return size_; }
  // A name under which a library that opens files by name reaches this very
  // file ("/proc/self/fd/<n>"), whatever is put under the original path
  // after the check. Valid while this object lives.
  std::string name() const;

 private:
  friend std::optional<RegularFile> openRegularFile(const std::string& path, std::string* error);
  int fd_ = -1;
  long long size_ = 0;
};
// The file, or nothing with `error` saying why ("not a regular file", or the
// system's reason).
std::optional<RegularFile> openRegularFile(const std::string& path, std::string* error = nullptr);

// Reads a regular file whole (through openRegularFile()). A file larger than
// maxBytes is refused as well: the player's folder can hold anything.
inline constexpr size_t kNoSizeLimit = static_cast<size_t>(-1);
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr,
                                    size_t maxBytes = kNoSizeLimit);
// True when path names a regular file (links followed).
bool isRegularFile(const std::string& path);
// Atomic replace of `path` (see above); creates missing parent folders.
bool writeFile(const std::string& path, std::string_view data, std::string* error = nullptr);
// A temporary file of the game's own (a save's, a download's), opened for
// writing as a new file: whatever stands under the name goes first (a link
// as a link, its target untouched), and then only a new file is made, so
// nothing planted there (a link, a pipe) is written through or waited on.
// The descriptor, or -1 with `error` set.
int createTemporaryFile(const std::string& path, std::string* error = nullptr);
// Appends to a regular file, made when missing. A pipe or a device under the
// name is refused at once, never waited on, and a link is not followed.
bool appendFile(const std::string& path, std::string_view data, std::string* error = nullptr);
bool removeFile(const std::string& path, std::string* error = nullptr);
bool renameFile(const std::string& from, const std::string& to, std::string* error = nullptr);
// The temporary name writeFile() uses for `path`.
std::string tempPathFor(const std::string& path);

namespace testing {
// Makes every following writeFile() fail with an I/O error once `bytes` bytes
// of its temporary file are written (a full disk or a dying device half-way
// through a save). A negative value switches the fault off.
void failWritesAfter(long bytes);
// Makes every following renameFile() fail (a folder that refuses changes);
// false switches it off.
void failRenames(bool on);
// The fsync that writeFile() and renameFile() make durable with: of the
// written file before the rename, of its folder after it. A test puts its
// own in to see both happen, in that order; nullptr puts fsync back.
using SyncCall = int (*)(int fd);
void setSyncCall(SyncCall call);
}  // namespace testing

}  // namespace engine::storage
