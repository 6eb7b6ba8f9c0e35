#ifndef XMLFACTORY_INPUT_INCLUDE_RESOLVER_H_
#define XMLFACTORY_INPUT_INCLUDE_RESOLVER_H_

#include <xmlfactory/src/input/document_identity.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/descriptor_input.h>
#include <xmlfactory/detail/file_opener.h>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
class SAX2XMLReader;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {
namespace detail {

// The path of the file open as `fd`, as the file system names it now, or
// empty when it cannot tell.
XMLFACTORY_API std::string pathOf(int fd);

// Describes the file open as `file`, named `name`, that lies in a
// document's folder `root` (empty when it has none); its path is left to
// the caller.
XMLFACTORY_API DocumentIdentity
identityOf(const OpenedFile& file, std::string name,
           std::shared_ptr<const RootFolder> root);

// Throws that the include `href` is refused with `what`, of kind `kind`.
[[noreturn]] XMLFACTORY_API void refuseInclude(const char* what,
                                               std::string_view href,
                                               CreateError::Kind kind);

// A document that an include opened, and who it is.
struct OpenedInclude {
  Descriptor descriptor;
  DocumentIdentity identity;
};

// Finds and opens the documents that a build includes: beneath the include
// root (the folder given to `setRoot`, or else that of the outermost
// document), never following a link out of it, and only regular files; the
// file opened is the file parsed, and cycles are found by what was opened.
class XMLFACTORY_API IncludeResolver {
 public:
  // Sets the include root, a path in the process locale's encoding,
  // resolved and opened now.
  // @throws std::system_error when `root` is no folder.
  void setRoot(const char* root);

  // The root of a build of an outermost document: the set root, or null,
  // for a file until `resolve` finds its folder.
  std::shared_ptr<const RootFolder> rootFor() const { return root_; }

  // Finds what includes need of `document`, a file read from
  // `document.descriptor`, at its first include: its path, as the file
  // system names it now, and, unless a root was set, its folder as the
  // root. A document that includes nothing costs nothing more.
  static void resolve(DocumentIdentity& document);

  // Opens `href`, a relative path in UTF-8, from the document of the
  // innermost build; `chain` lists the documents being read, innermost
  // first.
  // @throws CreateError when the include is refused, missing, no file, or
  //   closes a cycle.
  OpenedInclude open(const std::vector<const DocumentIdentity*>& chain,
                     std::string_view href) const;

 private:
  // The name of the file that an include opened: the including document's
  // folder, as that document was named, joined with `href`, when that is
  // the file read (its path `read`); the file's own path when a link made
  // it another.
  static std::string nameOf(const DocumentIdentity& including,
                            const std::string& rootPath,
                            const std::string& folder, const std::string& href,
                            const std::string& read);

  // The path to open beneath the root `rootPath` for `href` taken from
  // `folder`, which is resolved: ".." that lead `href` are taken from the
  // folder's own path, which holds no link, so that a path may go out and
  // back in; a ".." after a name is left to the open, which knows whether
  // that name is a link.
  static std::string beneath(const std::string& folder,
                             const std::string& rootPath,
                             const std::string& href);

  std::shared_ptr<const RootFolder> root_;
};

// Parses the document open as `fd`, the file `path`, with `reader`, its
// input taking its memory from `memory` and charging what it reads to
// `budget`, if any. Its system id is the one the parser gives a local file
// of that path, so that the parser's messages read as if it had opened the
// file itself. What the outermost document reads is granted to `grants`.
// @throws CreateError of kind `kIncludesTooLarge` when the budget runs out.
XMLFACTORY_API void parseDescriptor(xercesc::SAX2XMLReader& reader,
                                    xercesc::MemoryManager& memory, int fd,
                                    const std::string& path, ByteBudget* budget,
                                    ByteBudget* grants = nullptr);

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/input/include_resolver.cpp>
#endif

#endif  // XMLFACTORY_INPUT_INCLUDE_RESOLVER_H_
