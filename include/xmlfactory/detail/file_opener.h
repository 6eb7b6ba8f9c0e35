#ifndef XMLFACTORY_DETAIL_FILE_OPENER_H_
#define XMLFACTORY_DETAIL_FILE_OPENER_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <xmlfactory/config.h>

namespace xmlfactory {
namespace detail {

// Owns a file descriptor, or none (-1), and closes it.
class XMLFACTORY_API Descriptor {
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
  void reset(int owned = -1);

 private:
  int fd = -1;
};

// What a file is, whatever path reached it.
struct XMLFACTORY_API FileIdentity {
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
XMLFACTORY_API OpenResult failure(int error);

// POSIX paths as strings, taken apart and put together as
// std::filesystem::path does, without that header's compile time, and
// without a vector of parts, whose code is compiled by every includer.

// The parts of a path in the order std::filesystem::path iterates them: "/"
// for a leading slash, each name, and an empty part after a trailing slash.
class XMLFACTORY_API PathParts {
 public:
  explicit PathParts(std::string_view path) : path_(path) {}

  // Sets `part` to the next part; returns false when none is left.
  bool next(std::string_view& part);

  // What follows the part last given, slashes included.
  std::string_view rest() const { return path_.substr(partEnd_); }

 private:
  std::string_view path_;
  std::size_t at_ = 0;
  std::size_t partEnd_ = 0;
  bool afterName_ = false;
};

// The first part of `path`, or an empty one.
XMLFACTORY_API std::string_view firstPart(std::string_view path);

// `base` / `more`: `more` when it is absolute; otherwise `more` after `base`,
// with a slash between unless `base` is empty or ends in one.
XMLFACTORY_API std::string joinPath(std::string_view base,
                                    std::string_view more);

// `path` lexically normal: no "." and no name followed by "..", one slash
// between names, no ".." after the root, and "." for a path that is left
// empty.
XMLFACTORY_API std::string normalPath(std::string_view path);

// `path` relative to `base`, lexically: the ".." that climb out of what is
// left of `base`, then what is left of `path`; "." for the same path, and
// empty when no such path exists.
XMLFACTORY_API std::string relativePath(std::string_view path,
                                        std::string_view base);

// `path` without its last part: itself when it is empty or only a root,
// and empty when it has one part.
XMLFACTORY_API std::string parentPath(std::string_view path);

// Takes the descriptor `fd` (or -1 and errno) of a file opened with
// O_NONBLOCK: only a regular file is kept, blocking again.
XMLFACTORY_API OpenResult finishOpen(int fd, std::string name);

// Sets errno to `error` and returns -1, as a failed open does.
XMLFACTORY_API int failWith(int error);

// Opens `path` beneath the folder `folder` one name at a time, as
// RESOLVE_BENEATH would: ".." never climbs above `folder`, and a symbolic
// link is read and resolved within the same walk. Returns a descriptor, or
// -1 with errno set.
XMLFACTORY_API int walkBeneath(int folder, const std::string& path);

// Opens `path` beneath the folder `folder`, never leaving it; `name` names
// the file opened.
XMLFACTORY_API OpenResult openBeneath(int folder, const std::string& path,
                                      std::string name, Resolution resolution);

// The folder that includes are confined to. It is held open, so that
// neither a change of the working directory nor a rename moves it.
class XMLFACTORY_API RootFolder {
 public:
  // Opens the folder `path`, relative to the working directory or
  // absolute; throws std::system_error when it is not an existing folder.
  explicit RootFolder(const std::string& path,
                      Resolution mode = Resolution::kKernel);

  // The canonical absolute path of the folder.
  const std::string& path() const { return name; }
  int descriptor() const { return folder.get(); }

  // Opens `href`, a relative path, from `relativeFolder`, a folder relative
  // to the root (empty for the root itself). The file is named by the
  // root's path joined with the lexically normal path that is opened.
  OpenResult open(const std::string& relativeFolder,
                  const std::string& href) const;

 private:
  Descriptor folder;
  std::string name;
  Resolution resolution;
};

// Opens the document `path`, relative to the working directory or absolute.
// What its includes need of it is found from the descriptor when the first
// include asks (see IncludeResolver::resolve).
XMLFACTORY_API OpenResult openDocument(const std::string& path);

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/input/file_opener.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_FILE_OPENER_H_
