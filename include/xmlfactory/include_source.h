#ifndef XMLFACTORY_INCLUDE_SOURCE_H_
#define XMLFACTORY_INCLUDE_SOURCE_H_

#include <memory>
#include <string>
#include <string_view>

#include <xercesc/sax/InputSource.hpp>

namespace xmlfactory {

/// A document that an include source opened.
struct SourceDocument {
  /// Who the document is: the same document opened twice has the same
  /// identity, and only then, which is how an include cycle is found. It is
  /// also what the document's own includes are opened from.
  std::string identity;
  /// The document's name in errors, as `CreateError::document` gives it.
  std::string name;
  /// The document's bytes, as the parser reads them.
  std::unique_ptr<xercesc::InputSource> input;
};

/// Where includes come from, when not from the file system: files packed in
/// an archive, or a map in memory. A source confines the names it accepts
/// itself; the factory finds cycles by the identities it gives, and charges
/// what the parser reads of its documents to the build's byte budget.
class IncludeSource {
 public:
  virtual ~IncludeSource() = default;

  /// Opens the document that `href` (as the including document writes it)
  /// names from the document whose identity is `from`: the identity that
  /// this source gave it, or, for the outermost document, its name.
  /// @throws CreateError of kind `kIncludeRefused` for a name that the
  ///   source does not serve, or `kIncludeNotFound` for one it has no
  ///   document for; the factory places it where the include is.
  virtual SourceDocument open(std::string_view from,
                              std::u16string_view href) = 0;
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_INCLUDE_SOURCE_H_
