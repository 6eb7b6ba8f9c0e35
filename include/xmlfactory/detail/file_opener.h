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
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// A regular file open for reading, the path it goes by in messages, and its
// size when it was opened.
struct OpenedFile {
  Descriptor descriptor;
  FileIdentity identity;
  std::string name;
  std::uint64_t size = 0;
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

// POSIX paths as strings, taken apart and put together as
// std::filesystem::path does, without that header's compile time, and
// without a vector of parts, whose code is compiled by every includer.

// The parts of a path in the order std::filesystem::path iterates them: "/"
// for a leading slash, each name, and an empty part after a trailing slash.
class PathParts {
 public:
  explicit PathParts(std::string_view path) : path_(path) {}

  // Sets `part` to the next part; returns false when none is left.
  bool next(std::string_view& part) {
    if (at_ == path_.size()) {
      if (!afterName_ || path_.empty() || path_.back() != '/') return false;
      afterName_ = false;
      part = path_.substr(at_, 0);
      return true;
    }
    const bool root = at_ == 0 && path_.front() == '/';
    std::size_t end = root ? 1 : path_.find('/', at_);
    if (end == std::string_view::npos) end = path_.size();
    part = path_.substr(at_, end - at_);
    afterName_ = !root;
    partEnd_ = end;
    at_ = end;
    while (at_ < path_.size() && path_[at_] == '/') ++at_;
    return true;
  }

  // What follows the part last given, slashes included.
  std::string_view rest() const { return path_.substr(partEnd_); }

 private:
  std::string_view path_;
  std::size_t at_ = 0;
  std::size_t partEnd_ = 0;
  bool afterName_ = false;
};

// The first part of `path`, or an empty one.
inline std::string_view firstPart(std::string_view path) {
  std::string_view part;
  PathParts(path).next(part);
  return part;
}

// `base` / `more`: `more` when it is absolute; otherwise `more` after `base`,
// with a slash between unless `base` is empty or ends in one.
inline std::string joinPath(std::string_view base, std::string_view more) {
  if (!more.empty() && more.front() == '/') return std::string(more);
  std::string joined(base);
  if (!base.empty() && base.back() != '/') joined += '/';
  joined += more;
  return joined;
}

// `path` lexically normal: no "." and no name followed by "..", one slash
// between names, no ".." after the root, and "." for a path that is left
// empty.
inline std::string normalPath(std::string_view path) {
  // Empty, or only a root, it is left as it is, as std::filesystem does.
  if (path.find_first_not_of('/') == std::string_view::npos) {
    return std::string(path);
  }
  bool absolute = false;
  bool trailingSlash = false;
  std::string names;  // joined by slashes
  // The last name in `names`, or an empty one.
  const auto lastName = [&names] {
    const std::size_t slash = names.rfind('/');
    return std::string_view(names).substr(
        slash == std::string::npos ? 0 : slash + 1);
  };
  PathParts parts(path);
  for (std::string_view part; parts.next(part);) {
    if (part == "/") {
      absolute = true;
    } else if (part.empty() || part == ".") {
      trailingSlash = true;
    } else if (part == ".." && !names.empty() && lastName() != "..") {
      const std::size_t slash = names.rfind('/');
      names.resize(slash == std::string::npos ? 0 : slash);
      trailingSlash = true;
    } else if (part != ".." || !absolute) {
      if (!names.empty()) names += '/';
      names += part;
      trailingSlash = false;
    }
  }
  std::string normal = absolute ? "/" : "";
  normal += names;
  // A trailing slash is kept, except after "..".
  if (trailingSlash && !names.empty() && lastName() != "..") normal += '/';
  if (normal.empty()) normal = ".";
  return normal;
}

// `path` relative to `base`, lexically: the ".." that climb out of what is
// left of `base`, then what is left of `path`; "." for the same path, and
// empty when no such path exists.
inline std::string relativePath(std::string_view path, std::string_view base) {
  const bool absolute = !path.empty() && path.front() == '/';
  if (absolute != (!base.empty() && base.front() == '/')) return {};
  PathParts parts(path);
  PathParts baseParts(base);
  std::string_view part;
  std::string_view basePart;
  bool more = parts.next(part);
  bool moreBase = baseParts.next(basePart);
  while (more && moreBase && part == basePart) {
    more = parts.next(part);
    moreBase = baseParts.next(basePart);
  }
  if (!more && !moreBase) return ".";
  int up = 0;
  for (; moreBase; moreBase = baseParts.next(basePart)) {
    if (basePart == "..") {
      --up;
    } else if (!basePart.empty() && basePart != ".") {
      ++up;
    }
  }
  if (up == 0 && (!more || part.empty())) return ".";
  if (up < 0) return {};
  std::string relative;
  for (; up > 0; --up) relative = joinPath(relative, "..");
  for (; more; more = parts.next(part)) relative = joinPath(relative, part);
  return relative;
}

// `path` without its last part: itself when it is empty or only a root,
// and empty when it has one part.
inline std::string parentPath(std::string_view path) {
  PathParts parts(path);
  std::string_view part;
  std::string_view before;
  std::size_t count = 0;
  for (std::string_view next; parts.next(next); ++count) {
    before = part;
    part = next;
  }
  if (count == 0 || (count == 1 && part == "/")) return std::string(path);
  if (count < 2) return {};
  return std::string(path.substr(
      0,
      static_cast<std::size_t>(before.data() - path.data()) + before.size()));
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
  return {OpenStatus::kOpened,
          0,
          {std::move(descriptor),
           {status.st_dev, status.st_ino},
           std::move(name),
           static_cast<std::uint64_t>(status.st_size)}};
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
  if (!path.empty() && path.front() == '/') return failWith(EXDEV);
  std::string names = path;  // those still to open
  PathParts parts(names);
  std::string_view part;
  bool more = parts.next(part);
  std::vector<Descriptor> folders;  // those entered below `folder`
  int links = 0;
  while (more) {
    // A trailing slash ends in an empty name, which opens the folder itself.
    std::string name = part.empty() ? "." : std::string(part);
    const std::string rest(parts.rest());
    more = parts.next(part);
    const bool last = !more;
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
    // followed: its target takes its place among the names; any other name
    // keeps the open's error.
    const int error = errno;
    char target[PATH_MAX] = {};
    const ssize_t size = ::readlinkat(at, name.c_str(), target, sizeof target);
    if (size < 0) return failWith(error);
    if (++links > 40) return failWith(ELOOP);
    if (target[0] == '/') return failWith(EXDEV);
    names.assign(target, static_cast<std::size_t>(size));
    names += rest;
    parts = PathParts(names);
    more = parts.next(part);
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
    // Freed by hand: a std::unique_ptr with a deleter costs every includer
    // compile time.
    struct Canonical {
      char* text;
      ~Canonical() { ::free(text); }
    } canonical{::realpath(path.c_str(), nullptr)};
    if (canonical.text != nullptr) {
      folder.reset(::open(canonical.text, O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (folder.get() < 0) {
      const int error = errno;
      throw std::system_error(error, std::generic_category(),
                              "Root folder not opened: " + path);
    }
    name = canonical.text;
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
    std::string file =
        normalPath(joinPath(joinPath(name, relativeFolder), href));
    const std::string relative = relativePath(file, name);
    return openBeneath(folder.get(), relative, std::move(file), resolution);
  }

 private:
  Descriptor folder;
  std::string name;
  Resolution resolution;
};

// Opens the document `path`, relative to the working directory or absolute.
// What its includes need of it is found from the descriptor when the first
// include asks (see IncludeResolver::resolve).
inline OpenResult openDocument(const std::string& path) {
  return finishOpen(::open(path.c_str(), kReadFlags), path);
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_FILE_OPENER_H_
