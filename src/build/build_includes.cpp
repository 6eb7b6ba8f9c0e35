/*
 * Builds a document that another one includes, while the including one is still being read. The
 * href is opened by the include source when one is set, otherwise by the resolver, and both ways
 * meet in runIncluded, which runs the parse in a new frame. Ids found there go to the including
 * build's index, in a scope of their own, and both ways draw on the core's one budget, which is
 * reset only when an outermost build starts.
 */
#include <xmlfactory/src/build/build_core.h>
#include <xmlfactory/src/input/include_resolver.h>
#include <xmlfactory/src/input/source_input.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xmlfactory/text/utf8.h>

// The core's includes: the document that a build includes, opened by the
// include source or beneath the include root, built in a frame of its own.

namespace xmlfactory {
namespace detail {

XMLFACTORY_INLINE IncludedRoot BuildCore::include(std::u16string_view href) {
  std::shared_ptr<IncludeFate> fate;
  // With ids off the fate stays null, which runIncluded takes as no scope to open.
  if (settings.ids == Ids::kIndex) fate = std::make_shared<IncludeFate>();
  OwnedProduct root = includeRoot(href, fate);
  return IncludedRoot{std::move(root), std::move(fate)};
}

XMLFACTORY_INLINE OwnedProduct BuildCore::includeRoot(
    std::u16string_view href, const std::shared_ptr<IncludeFate>& fate) {
  Frame& including = *current;
  // The locator is also null while references are resolved, since run() clears it after the parse,
  // so a reference's `use` cannot include.
  if (including.locator == nullptr) {
    throw std::logic_error("include: no document is being read");
  }
  if (source) return includeFromSource(href, fate);
  IncludeResolver::resolve(including.document);
  OpenedInclude opened = resolver.open(chain(), toUtf8(href));
  // Only borrowed: `opened` owns the descriptor and lives until runIncluded returns. Just the
  // identity is moved out of it.
  const int descriptor = opened.descriptor.get();
  // The path the file was opened as, before the identity moves on.
  const std::string path = opened.identity.path.empty() ? opened.identity.name
                                                        : opened.identity.path;
  return runIncluded(
      [descriptor, this, &path](xercesc::SAX2XMLReader& reader,
                                xercesc::MemoryManager& memory) {
        parseDescriptor(reader, memory, descriptor, path, &budget);
      },
      std::move(opened.identity), fate);
}

XMLFACTORY_INLINE OwnedProduct BuildCore::includeFromSource(
    std::u16string_view href, const std::shared_ptr<IncludeFate>& fate) {
  SourceDocument opened = openFromSource(*source, chain(), href);
  DocumentIdentity identity;
  identity.name = std::move(opened.name);
  identity.source = std::move(opened.identity);
  // The input stays owned by `opened`, which outlives the parse that reads it through this
  // reference.
  const xercesc::InputSource& input = *opened.input;
  return runIncluded(
      [&input, this](xercesc::SAX2XMLReader& reader,
                     xercesc::MemoryManager& memory) {
        parseCharged(reader, memory, input, budget);
      },
      std::move(identity), fate);
}

XMLFACTORY_INLINE OwnedProduct
BuildCore::runIncluded(Parse parse, DocumentIdentity document,
                       const std::shared_ptr<IncludeFate>& fate) {
  Frame& including = *current;
  std::size_t scope = 0;
  Index::Mark mark;
  Index* ids = including.ids;
  if (ids != nullptr && fate != nullptr) {
    // Marked before the scope is opened, so that a rollback takes back the scope along with the
    // ids.
    mark = ids->mark();
    scope = ids->open(including.scope, fate);
  }
  try {
    // References are left in the shared index until the build that owns it ends, so they can still
    // find ids that come later in the including document.
    return run(parse, std::move(document), ids, scope,
               /*resolveAtEnd=*/false);
  } catch (...) {
    if (ids != nullptr && fate != nullptr) ids->rollback(mark);
    throw;
  }
}

}  // namespace detail
}  // namespace xmlfactory
