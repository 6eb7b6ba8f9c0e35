// Opening files beneath a root folder, and paths taken apart as strings.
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

#include <xmlfactory/detail/file_opener.h>

namespace xmlfactory {
namespace detail {

// Flags of the file finally opened: reading never waits on a FIFO to open.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Closes the descriptor held, if any, and takes over the new one, which must therefore not be the
// same. A negative number stands for none.
XMLFACTORY_INLINE void Descriptor::reset(int owned) {
  if (fd >= 0) ::close(fd);
  fd = owned;
}

// Splits a path as std::filesystem does: "/a//b/" gives "/", "a", "b" and an empty name for the
// trailing slash. Repeated slashes count as one, and a lone "/" gives no empty name after it. The
// parts are views into the path.
XMLFACTORY_INLINE bool PathParts::next(std::string_view& part) {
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

XMLFACTORY_INLINE RootFolder::RootFolder(const std::string& path,
                                         Resolution mode)
    : resolution(mode) {
  // Freed by hand: a std::unique_ptr with a deleter costs every includer
  // compile time.
  struct Canonical {
    char* text;
    ~Canonical() { ::free(text); }
  } canonical{::realpath(path.c_str(), nullptr)};
  // If the path can't be resolved, `folder` stays unset, so the one check below covers both
  // failures, with errno from the call that failed.
  if (canonical.text != nullptr) {
    folder.reset(::open(canonical.text, O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  if (folder.get() < 0) {
    // Saved before the message is composed, since allocating may change errno.
    const int error = errno;
    throw std::system_error(error, std::generic_category(),
                            "Root folder not opened: " + path);
  }
  // The resolved name, free of links, is what `open` joins and compares paths with.
  name = canonical.text;
}

XMLFACTORY_INLINE OpenResult RootFolder::open(const std::string& relativeFolder,
                                              const std::string& href) const {
  // An absolute path would replace the root when joined, so it is refused first, with the error
  // that also stands for leaving the root.
  if (!href.empty() && href.front() == '/') return failure(EXDEV);
  // With the root "/srv/x", folder "a" and href "../b.xml" the file is "/srv/x/b.xml" and the
  // relative path "b.xml". An href that climbs out gives a path starting with "..", which
  // `openBeneath` refuses.
  std::string file = normalPath(joinPath(joinPath(name, relativeFolder), href));
  const std::string relative = relativePath(file, name);
  return openBeneath(folder.get(), relative, std::move(file), resolution);
}

XMLFACTORY_INLINE OpenResult failure(int error) {
  OpenStatus status = OpenStatus::kFailed;
  // EXDEV comes from a path that leaves the root and ELOOP from links that can't be followed;
  // callers see both as a refusal, unlike a file that isn't there.
  if (error == EXDEV || error == ELOOP) status = OpenStatus::kRefused;
  if (error == ENOENT || error == ENOTDIR) status = OpenStatus::kNotFound;
  return {status, error, {}};
}

XMLFACTORY_INLINE std::string_view firstPart(std::string_view path) {
  std::string_view part;
  PathParts(path).next(part);
  return part;
}

XMLFACTORY_INLINE std::string joinPath(std::string_view base,
                                       std::string_view more) {
  // An absolute second path replaces the first. An empty one leaves a trailing slash: "a" and ""
  // give "a/".
  if (!more.empty() && more.front() == '/') return std::string(more);
  std::string joined(base);
  if (!base.empty() && base.back() != '/') joined += '/';
  joined += more;
  return joined;
}

// Works on the text alone and follows no links: "a/./b/../c" gives "a/c", "/../x" gives "/x", and
// "../a" stays, as there is no name to take away. "a/.." leaves nothing and becomes ".".
XMLFACTORY_INLINE std::string normalPath(std::string_view path) {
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
      // What remains after a name is taken away is a folder, so "a/b/.." becomes "a/".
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

// Drops the parts that both paths share, then climbs once for each name left in the base: "/a/d"
// seen from "/a/b/c" is "../../d". Links are not looked at. The result is empty when no such path
// exists, as between an absolute and a relative one.
XMLFACTORY_INLINE std::string relativePath(std::string_view path,
                                           std::string_view base) {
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
    // A ".." in the rest of the base cancels a climb. If more of them remain than names, the way
    // down would need names that the text doesn't hold, hence the empty result below.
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
  // An empty last part joins as a trailing slash, so a path that names a folder still does.
  for (; more; more = parts.next(part)) relative = joinPath(relative, part);
  return relative;
}

// "/a/b" gives "/a", "/a" gives "/", "a/" gives "a", and a single name gives an empty path. A root
// is its own parent.
XMLFACTORY_INLINE std::string parentPath(std::string_view path) {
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
  // `before` is a view into `path`, so its distance from the start plus its length marks where the
  // parent ends, without the slashes after it.
  return std::string(path.substr(
      0,
      static_cast<std::size_t>(before.data() - path.data()) + before.size()));
}

XMLFACTORY_INLINE OpenResult finishOpen(int fd, std::string name) {
  // Reads errno, so nothing that may change it can come between the failed open and this call.
  if (fd < 0) return failure(errno);
  // Owns the descriptor from here on, so the early return below closes it too.
  Descriptor descriptor(fd);
  struct stat status;
  // Asks the open descriptor and not the path, so the answer is about the very file that will be
  // read, even if the name has since come to mean another.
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

XMLFACTORY_INLINE int failWith(int error) {
  errno = error;
  return -1;
}

// Opens the path one name at a time below `folder`, which it doesn't own, and follows links
// itself. Each folder entered stays open on a stack, so ".." goes back to the one before it
// instead of asking the file system. The descriptor returned belongs to the caller; on failure it
// is -1 with errno set.
XMLFACTORY_INLINE int walkBeneath(int folder, const std::string& path) {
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
    // Copied before the next part is read, because `names` is overwritten when this name turns out
    // to be a link.
    const std::string rest(parts.rest());
    more = parts.next(part);
    const bool last = !more;
    if (name == "." && !last) continue;
    if (name == "..") {
      // With no folder entered, ".." would leave the root: "a/../b" is fine, "a/../../b" is not.
      if (folders.empty()) return failWith(EXDEV);
      folders.pop_back();
      if (!last) continue;
      // A path that ends in ".." means the folder stepped back to, which is then opened by the
      // name ".".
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
    // Not a link after all, so the error of the open is reported and not that of reading the link.
    if (size < 0) return failWith(error);
    // Counted over the whole path and not per name, so links that lead to each other come to an
    // end.
    if (++links > 40) return failWith(ELOOP);
    if (target[0] == '/') return failWith(EXDEV);
    names.assign(target, static_cast<std::size_t>(size));
    names += rest;
    // The old parts were views into the text just replaced. The folders stay as they are, since a
    // relative target starts from the folder that holds the link.
    parts = PathParts(names);
    more = parts.next(part);
  }
  // Reached when the path has no names at all, as with an empty one.
  return failWith(ENOENT);
}

XMLFACTORY_INLINE OpenResult openBeneath(int folder, const std::string& path,
                                         std::string name,
                                         Resolution resolution) {
  if (resolution == Resolution::kKernel) {
    struct open_how how = {};
    how.flags = kReadFlags;
    // The kernel itself refuses any step out of `folder`, whether by "..", by an absolute link or
    // by a magic link such as those in /proc.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd =
        ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
    // ENOSYS comes from a kernel without this call, and EPERM may come from a sandbox that forbids
    // it. Only then is the path walked by hand; any other error is the answer.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) {
      return finishOpen(static_cast<int>(fd), std::move(name));
    }
  }
  return finishOpen(walkBeneath(folder, path), std::move(name));
}

// Opens the path as given, with no root to hold it, so links and ".." are followed as usual.
XMLFACTORY_INLINE OpenResult openDocument(const std::string& path) {
  return finishOpen(::open(path.c_str(), kReadFlags), path);
}

}  // namespace detail
}  // namespace xmlfactory
