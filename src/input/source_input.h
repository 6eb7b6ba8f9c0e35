#ifndef XMLFACTORY_INPUT_SOURCE_INPUT_H_
#define XMLFACTORY_INPUT_SOURCE_INPUT_H_

#include <xmlfactory/src/input/document_identity.h>

#include <string_view>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/detail/descriptor_input.h>
#include <xmlfactory/include_source.h>

XERCES_CPP_NAMESPACE_BEGIN
class InputSource;
class MemoryManager;
class SAX2XMLReader;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {
namespace detail {

// Opens `href` with `source`, from the document of the innermost build;
// `chain` lists the documents being read, innermost first, and a document
// among them is a cycle. The outermost document is known to the source by
// its name, the others by the identity the source gave them.
// @throws CreateError when the source has no document for `href`, or it
//   closes a cycle; whatever the source throws.
XMLFACTORY_API SourceDocument openFromSource(
    IncludeSource& source, const std::vector<const DocumentIdentity*>& chain,
    std::u16string_view href);

// Parses the document of `input` with `reader`, charging what it reads to
// `budget`.
// @throws CreateError of kind `kIncludesTooLarge` when the budget runs out.
XMLFACTORY_API void parseCharged(xercesc::SAX2XMLReader& reader,
                                 xercesc::MemoryManager& memory,
                                 const xercesc::InputSource& input,
                                 ByteBudget& budget);

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/input/source_input.cpp>
#endif

#endif  // XMLFACTORY_INPUT_SOURCE_INPUT_H_
