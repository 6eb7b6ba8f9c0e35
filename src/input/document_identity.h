#ifndef XMLFACTORY_INPUT_DOCUMENT_IDENTITY_H_
#define XMLFACTORY_INPUT_DOCUMENT_IDENTITY_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include <xmlfactory/detail/file_opener.h>

namespace xmlfactory {
namespace detail {

// The document a build reads: its name as the caller gave it (or, for an
// include, the name of the file that was read), and, for a file, who it is
// (device and inode, so that cycles are found by what was opened), its
// path as the file system named it when it was opened or, for the
// outermost document, when it first included, its size, and the include
// root of its build.
struct DocumentIdentity {
  std::string name;
  bool file = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;
  // The descriptor of a file read, while its path (and root, when none was
  // set) are still to be found; -1 once they are, and for no file.
  int descriptor = -1;
  std::uint64_t bytes = 0;
  std::shared_ptr<const RootFolder> root;
  // The identity that the factory's include source gave the document, when
  // one opened it.
  std::string source;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_INPUT_DOCUMENT_IDENTITY_H_
