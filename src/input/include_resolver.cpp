// Finding and opening the documents that a build includes.
#include <xmlfactory/src/input/include_resolver.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xmlfactory/detail/message.h>

namespace xmlfactory {
namespace detail {

// Turns the href of an include into an open descriptor with an identity, and parses a document
// from a descriptor. `resolve` comes first for a document read from a file: it supplies the path
// and, when no root was set, the root folder. `open` then starts from the innermost document of
// the chain, checks the path as text, opens it beneath the root and compares the file it got with
// the documents being read. The identity it returns carries the same root, so nested includes stay
// under it.
XMLFACTORY_INLINE std::string pathOf(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string path(4096, '\0');
  const ssize_t size = ::readlink(link.c_str(), path.data(), path.size());
  // `readlink` cuts a long target without reporting it and adds no terminator, so a result that
  // fills all 4096 bytes counts as unknown, and a shorter one sets the string's length.
  if (size <= 0 || static_cast<std::size_t>(size) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(size));
  return path;
}

XMLFACTORY_INLINE DocumentIdentity
identityOf(const OpenedFile& file, std::string name,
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

XMLFACTORY_INLINE void refuseInclude(const char* what, std::string_view href,
                                     CreateError::Kind kind) {
  throw CreateError((Message(what) << " : href=").path(href).str(), kind);
}

XMLFACTORY_INLINE void parseDescriptor(xercesc::SAX2XMLReader& reader,
                                       xercesc::MemoryManager& memory, int fd,
                                       const std::string& path,
                                       ByteBudget* budget, ByteBudget* grants) {
  // Freed by the destructor of `release`, also when the parse throws, through the same manager
  // that allocated it.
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

XMLFACTORY_INLINE void IncludeResolver::setRoot(const char* root) {
  root_.reset(new RootFolder(root));
}

XMLFACTORY_INLINE void IncludeResolver::resolve(DocumentIdentity& document) {
  if (document.descriptor < 0) return;
  document.path = pathOf(document.descriptor);
  // Marks the document as done, so that a later call returns at once. The path has to be taken
  // before this, while the descriptor's number is still known.
  document.descriptor = -1;
  if (document.root) return;
  const std::size_t slash = document.path.rfind('/');
  if (slash == std::string::npos) return;
  try {
    // "/srv/in/a.xml" gives "/srv/in"; "/a.xml" has its slash at 0, where the cut would leave an
    // empty string, so "/" is named instead.
    document.root.reset(
        new RootFolder(slash == 0 ? "/" : document.path.substr(0, slash)));
  } catch (const std::system_error&) {
    // No root: its includes are refused.
  }
}

XMLFACTORY_INLINE OpenedInclude
IncludeResolver::open(const std::vector<const DocumentIdentity*>& chain,
                      std::string_view href) const {
  // `chain` must hold at least one document.
  const DocumentIdentity& including = *chain.front();
  // The root of the build of the including document: its own, or the one
  // it was included under.
  const std::shared_ptr<const RootFolder>& root = including.root;
  const std::string target(href);
  if (!root || target.empty() || target.front() == '/') {
    refuseInclude("Include refused.", href, CreateError::Kind::kIncludeRefused);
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
    refuseInclude("Include refused.", href, CreateError::Kind::kIncludeRefused);
  }
  OpenResult result =
      openBeneath(root->descriptor(), beneath(folder, rootPath, target),
                  joinPath(folder, target), Resolution::kKernel);
  switch (result.status) {
    case OpenStatus::kOpened:
      break;
    case OpenStatus::kRefused:
      // `refuseInclude` throws, so this case does not run on into the next.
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
    // Device and inode recognise a file reached under another name or through a link; documents
    // that are not files are skipped.
    if (open->file && open->device == identity.device &&
        open->inode == identity.inode) {
      throw CreateError(
          (Message("Include cycle. : file=").path(identity.name)).str(),
          CreateError::Kind::kIncludeCycle);
    }
  }
  return {std::move(result.file.descriptor), std::move(identity)};
}

XMLFACTORY_INLINE std::string IncludeResolver::nameOf(
    const DocumentIdentity& including, const std::string& rootPath,
    const std::string& folder, const std::string& href,
    const std::string& read) {
  // A difference means that a link was followed, or that `read` is empty because the path could
  // not be told; then the joined path has to serve.
  if (read != normalPath(joinPath(folder, href))) {
    return read.empty() ? normalPath(joinPath(folder, href)) : read;
  }
  if (!including.file) return normalPath(joinPath(rootPath, href));
  // An including document named "in/a.xml" makes "b.xml" into "in/b.xml", so a relative name stays
  // relative.
  return normalPath(joinPath(parentPath(including.name), href));
}

XMLFACTORY_INLINE std::string IncludeResolver::beneath(
    const std::string& folder, const std::string& rootPath,
    const std::string& href) {
  bool named = false;
  PathParts parts(href);
  for (std::string_view part; parts.next(part);) {
    if (part == "..") {
      // From "/srv/in/sub" under "/srv/in", "x/../b.xml" is passed on as "sub/x/../b.xml", since
      // "x" may be a link; "../b.xml" never gets here and is shortened to "b.xml" below.
      if (named) return joinPath(relativePath(folder, rootPath), href);
    } else if (part != ".") {
      named = true;
    }
  }
  return relativePath(normalPath(joinPath(folder, href)), rootPath);
}

}  // namespace detail
}  // namespace xmlfactory
