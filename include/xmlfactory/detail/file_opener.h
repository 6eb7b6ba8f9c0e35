#ifndef XMLFACTORY_DETAIL_FILE_OPENER_H_
#define XMLFACTORY_DETAIL_FILE_OPENER_H_

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace xmlfactory {
namespace detail {

// Owns a file descriptor, or none (-1), and closes it.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int owned) : fd(owned) {}
  Descriptor(Descriptor&& other) noexcept : fd(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Descriptor() { reset(); }

  int get() const { return fd; }
  // Gives up the descriptor without closing it.
  int release() { return std::exchange(fd, -1); }
  void reset(int owned = -1) {
    if (fd >= 0) ::close(fd);
    fd = owned;
  }

 private:
  int fd = -1;
};

// What a file is, whatever path reached it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// A regular file open for reading, and the path it goes by in messages.
struct OpenedFile {
  Descriptor descriptor;
  FileIdentity identity;
  std::string name;
};

// How an open ended.
enum class OpenStatus {
  kOpened,
  kRefused,   // absolute, or leads out of the root through ".." or a link
  kNotFound,  // no such file, or a part of the path is not a folder
  kNotAFile,  // a folder, a FIFO, a device...
  kFailed,    // any other error; `error` holds its errno
};

// The outcome of an open, and the file when there is one.
struct OpenResult {
  OpenStatus status = OpenStatus::kFailed;
  int error = 0;
  OpenedFile file;  // set when status is kOpened
};

// How a path is resolved beneath a folder: by the kernel (openat2), falling
// back to the walk where openat2 is missing or forbidden; or by the walk.
enum class Resolution { kKernel, kWalk };

// The result for an open that failed with `error`.
inline OpenResult failure(int error) {
  OpenStatus status = OpenStatus::kFailed;
  if (error == EXDEV || error == ELOOP) status = OpenStatus::kRefused;
  if (error == ENOENT || error == ENOTDIR) status = OpenStatus::kNotFound;
  return {status, error, {}};
}

// Takes the descriptor `fd` (or -1 and errno) of a file opened with
// O_NONBLOCK: only a regular file is kept, blocking again.
inline OpenResult finishOpen(int fd, std::string name) {
  if (fd < 0) return failure(errno);
  Descriptor descriptor(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return {OpenStatus::kNotAFile, 0, {}};
  }
  // Neither call fails on a descriptor just opened.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {
      OpenStatus::kOpened,
      0,
      {std::move(descriptor), {status.st_dev, status.st_ino}, std::move(name)}};
}

// Flags of the file finally opened: reading never waits on a FIFO to open.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Sets errno to `error` and returns -1, as a failed open does.
inline int failWith(int error) {
  errno = error;
  return -1;
}

// Opens `path` beneath the folder `folder` one name at a time, as
// RESOLVE_BENEATH would: ".." never climbs above `folder`, and a symbolic
// link is read and resolved within the same walk. Returns a descriptor, or
// -1 with errno set.
inline int walkBeneath(int folder, const std::string& path) {
  std::vector<std::string> pending;  // the names still to open, last first
  // A trailing slash ends in an empty name, which opens the folder itself.
  const auto push = [&pending](const std::filesystem::path& names) {
    for (auto name = names.end(); name != names.begin();) {
      --name;
      pending.push_back(name->empty() ? "." : name->string());
    }
  };
  if (!path.empty() && path.front() == '/') return failWith(EXDEV);
  push(path);
  std::vector<Descriptor> folders;  // those entered below `folder`
  int links = 0;
  while (!pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    if (name == "." && !last) continue;
    if (name == "..") {
      if (folders.empty()) return failWith(EXDEV);
      folders.pop_back();
      if (!last) continue;
      name = ".";
    }
    const int at = folders.empty() ? folder : folders.back().get();
    const int fd = ::openat(
        at, name.c_str(),
        O_NOFOLLOW | (last ? kReadFlags : O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (fd >= 0) {
      if (last) return fd;
      folders.emplace_back(fd);
      continue;
    }
    // A link fails to open (ELOOP, or ENOTDIR as a folder) and is then
    // followed; any other name keeps the open's error.
    const int error = errno;
    char target[PATH_MAX] = {};
    const ssize_t size = ::readlinkat(at, name.c_str(), target, sizeof target);
    if (size < 0) return failWith(error);
    if (++links > 40) return failWith(ELOOP);
    if (target[0] == '/') return failWith(EXDEV);
    push(std::string(target, static_cast<std::size_t>(size)));
  }
  return failWith(ENOENT);
}

// Opens `path` beneath the folder `folder`, never leaving it; `name` names
// the file opened.
inline OpenResult openBeneath(int folder, const std::string& path,
                              std::string name, Resolution resolution) {
  if (resolution == Resolution::kKernel) {
    struct open_how how = {};
    how.flags = kReadFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd =
        ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) {
      return finishOpen(static_cast<int>(fd), std::move(name));
    }
  }
  return finishOpen(walkBeneath(folder, path), std::move(name));
}

// The folder that includes are confined to. It is held open, so that
// neither a change of the working directory nor a rename moves it.
class RootFolder {
 public:
  // Opens the folder `path`, relative to the working directory or
  // absolute; throws std::system_error when it is not an existing folder.
  explicit RootFolder(const std::string& path,
                      Resolution mode = Resolution::kKernel)
      : resolution(mode) {
    const std::unique_ptr<char, decltype(&::free)> canonical(
        ::realpath(path.c_str(), nullptr), &::free);
    if (canonical) {
      folder.reset(::open(canonical.get(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (folder.get() < 0) {
      const int error = errno;
      throw std::system_error(error, std::generic_category(),
                              "Root folder not opened: " + path);
    }
    name = canonical.get();
  }

  // The canonical absolute path of the folder.
  const std::string& path() const { return name; }
  int descriptor() const { return folder.get(); }

  // Opens `href`, a relative path, from `relativeFolder`, a folder relative
  // to the root (empty for the root itself). The file is named by the
  // root's path joined with the lexically normal path that is opened.
  OpenResult open(const std::string& relativeFolder,
                  const std::string& href) const {
    if (!href.empty() && href.front() == '/') return failure(EXDEV);
    namespace fs = std::filesystem;
    const fs::path file =
        (fs::path(name) / relativeFolder / href).lexically_normal();
    return openBeneath(folder.get(), file.lexically_relative(name).string(),
                       file.string(), resolution);
  }

 private:
  Descriptor folder;
  std::string name;
  Resolution resolution;
};

// The outermost document, and the folder it was opened from, which its
// includes are resolved from.
struct OpenedDocument {
  OpenResult result;  // the file is named `path`, as given
  Descriptor folder;  // O_PATH, set when the file was opened
};

// Opens the document `path`, relative to the working directory or absolute:
// its folder first, then the file in that folder.
inline OpenedDocument openDocument(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folderPath = slash == std::string::npos ? "."
                                 : slash == 0               ? "/"
                                              : path.substr(0, slash);
  Descriptor folder(
      ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return {failure(errno), {}};
  const std::string file =
      slash == std::string::npos ? path : path.substr(slash + 1);
  OpenResult result =
      finishOpen(::openat(folder.get(), file.c_str(), kReadFlags), path);
  if (result.status != OpenStatus::kOpened) folder.reset();
  return {std::move(result), std::move(folder)};
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_FILE_OPENER_H_
