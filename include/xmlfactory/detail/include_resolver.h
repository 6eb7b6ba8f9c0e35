#ifndef XMLFACTORY_DETAIL_INCLUDE_RESOLVER_H_
#define XMLFACTORY_DETAIL_INCLUDE_RESOLVER_H_

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/build_frame.h>
#include <xmlfactory/detail/descriptor_input.h>
#include <xmlfactory/detail/file_opener.h>
#include <xmlfactory/detail/message.h>

namespace xmlfactory {
namespace detail {

// The path of the file open as `fd`, as the file system names it now, or
// empty when it cannot tell.
inline std::string pathOf(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string path(4096, '\0');
  const ssize_t size = ::readlink(link.c_str(), path.data(), path.size());
  if (size <= 0 || static_cast<std::size_t>(size) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(size));
  return path;
}

// Describes the file open as `file`, named `name`, that lies in a
// document's folder `root` (empty when it has none); its path is left to
// the caller.
inline DocumentIdentity identityOf(const OpenedFile& file, std::string name,
                                   std::shared_ptr<const RootFolder> root) {
  DocumentIdentity identity;
  identity.name = std::move(name);
  identity.file = true;
  identity.device = file.identity.device;
  identity.inode = file.identity.inode;
  identity.root = std::move(root);
  identity.bytes = file.size;
  return identity;
}

// Throws that the include `href` is refused with `what`, of kind `kind`.
[[noreturn]] inline void refuseInclude(const char* what, std::string_view href,
                                       CreateError::Kind kind) {
  throw CreateError((Message(what) << " : href=").path(href).str(), kind);
}

// A document that an include opened, and who it is.
struct OpenedInclude {
  Descriptor descriptor;
  DocumentIdentity identity;
};

// Finds and opens the documents that a build includes: beneath the include
// root (the folder given to `setRoot`, or else that of the outermost
// document), never following a link out of it, and only regular files; the
// file opened is the file parsed, and cycles are found by what was opened.
class IncludeResolver {
 public:
  // Sets the include root, a path in the process locale's encoding,
  // resolved and opened now.
  // @throws std::system_error when `root` is no folder.
  void setRoot(const char* root) { root_.reset(new RootFolder(root)); }

  // The root of a build of an outermost document: the set root, or null,
  // for a file until `resolve` finds its folder.
  std::shared_ptr<const RootFolder> rootFor() const { return root_; }

  // Finds what includes need of `document`, a file read from
  // `document.descriptor`, at its first include: its path, as the file
  // system names it now, and, unless a root was set, its folder as the
  // root. A document that includes nothing costs nothing more.
  static void resolve(DocumentIdentity& document) {
    if (document.descriptor < 0) return;
    document.path = pathOf(document.descriptor);
    document.descriptor = -1;
    if (document.root) return;
    const std::size_t slash = document.path.rfind('/');
    if (slash == std::string::npos) return;
    try {
      document.root.reset(
          new RootFolder(slash == 0 ? "/" : document.path.substr(0, slash)));
    } catch (const std::system_error&) {
      // No root: its includes are refused.
    }
  }

  // Opens `href`, a relative path in UTF-8, from the document of the
  // innermost build; `chain` lists the documents being read, innermost
  // first.
  // @throws CreateError when the include is refused, missing, no file, or
  //   closes a cycle.
  OpenedInclude open(const std::vector<const DocumentIdentity*>& chain,
                     std::string_view href) const {
    const DocumentIdentity& including = *chain.front();
    // The root of the build of the including document: its own, or the one
    // it was included under.
    const std::shared_ptr<const RootFolder>& root = including.root;
    const std::string target(href);
    if (!root || target.empty() || target.front() == '/') {
      refuseInclude("Include refused.", href,
                    CreateError::Kind::kIncludeRefused);
    }
    // From the folder of the including file, as it was opened; from the
    // root for a document that is no file.
    // The root as it is named now, like the including file: a rename of
    // the root moves both names together.
    std::string rootPath = pathOf(root->descriptor());
    if (rootPath.empty()) rootPath = root->path();
    const std::string folder =
        including.path.empty() ? rootPath : parentPath(including.path);
    // A path that leaves the root as written is refused before it is
    // opened; the open itself refuses one that a link leads out.
    const std::string normal =
        relativePath(normalPath(joinPath(folder, target)), rootPath);
    if (normal.empty() || firstPart(normal) == "..") {
      refuseInclude("Include refused.", href,
                    CreateError::Kind::kIncludeRefused);
    }
    OpenResult result =
        openBeneath(root->descriptor(), beneath(folder, rootPath, target),
                    joinPath(folder, target), Resolution::kKernel);
    switch (result.status) {
      case OpenStatus::kOpened:
        break;
      case OpenStatus::kRefused:
        refuseInclude("Include refused.", href,
                      CreateError::Kind::kIncludeRefused);
      case OpenStatus::kNotFound:
      case OpenStatus::kFailed:
        refuseInclude("Include not found.", href,
                      CreateError::Kind::kIncludeNotFound);
      case OpenStatus::kNotAFile:
        refuseInclude("Include not a file.", href,
                      CreateError::Kind::kIncludeNotFound);
    }
    const std::string read = pathOf(result.file.descriptor.get());
    DocumentIdentity identity = identityOf(
        result.file, nameOf(including, rootPath, folder, target, read), root);
    identity.path = read;
    for (const DocumentIdentity* open : chain) {
      if (open->file && open->device == identity.device &&
          open->inode == identity.inode) {
        throw CreateError(
            (Message("Include cycle. : file=").path(identity.name)).str(),
            CreateError::Kind::kIncludeCycle);
      }
    }
    return {std::move(result.file.descriptor), std::move(identity)};
  }

 private:
  // The name of the file that an include opened: the including document's
  // folder, as that document was named, joined with `href`, when that is
  // the file read (its path `read`); the file's own path when a link made
  // it another.
  static std::string nameOf(const DocumentIdentity& including,
                            const std::string& rootPath,
                            const std::string& folder, const std::string& href,
                            const std::string& read) {
    if (read != normalPath(joinPath(folder, href))) {
      return read.empty() ? normalPath(joinPath(folder, href)) : read;
    }
    if (!including.file) return normalPath(joinPath(rootPath, href));
    return normalPath(joinPath(parentPath(including.name), href));
  }

  // The path to open beneath the root `rootPath` for `href` taken from
  // `folder`, which is resolved: ".." that lead `href` are taken from the
  // folder's own path, which holds no link, so that a path may go out and
  // back in; a ".." after a name is left to the open, which knows whether
  // that name is a link.
  static std::string beneath(const std::string& folder,
                             const std::string& rootPath,
                             const std::string& href) {
    bool named = false;
    PathParts parts(href);
    for (std::string_view part; parts.next(part);) {
      if (part == "..") {
        if (named) return joinPath(relativePath(folder, rootPath), href);
      } else if (part != ".") {
        named = true;
      }
    }
    return relativePath(normalPath(joinPath(folder, href)), rootPath);
  }

  std::shared_ptr<const RootFolder> root_;
};

// Parses the document open as `fd`, the file `path`, with `reader`, its
// input taking its memory from `memory` and charging what it reads to
// `budget`, if any. Its system id is the one the parser gives a local file
// of that path, so that the parser's messages read as if it had opened the
// file itself. What the outermost document reads is granted to `grants`.
// @throws CreateError of kind `kIncludesTooLarge` when the budget runs out.
inline void parseDescriptor(xercesc::SAX2XMLReader& reader,
                            xercesc::MemoryManager& memory, int fd,
                            const std::string& path, ByteBudget* budget,
                            ByteBudget* grants = nullptr) {
  XMLCh* text = xercesc::XMLString::transcode(path.c_str(), &memory);
  struct Release {
    XMLCh* text;
    xercesc::MemoryManager& memory;
    ~Release() { memory.deallocate(text); }
  } release{text, memory};
  const xercesc::LocalFileInputSource named(text, &memory);
  const DescriptorInputSource source(fd, named.getSystemId(), budget, &memory,
                                     grants);
  try {
    reader.parse(source);
  } catch (const ByteBudgetExceeded&) {
    throw CreateError(
        (Message("Includes too large. : limit=") << budget->limit).str(),
        CreateError::Kind::kIncludesTooLarge);
  }
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_INCLUDE_RESOLVER_H_
