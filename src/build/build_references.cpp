/*
 * Records references and warnings raised during a build, together with the place they came from. A
 * reference is not looked up here: it is stored in the frame's index with its place, scope and
 * chain of including places, and run() resolves it after the document that owns the index has been
 * read. A warning gets the places of the builds around it, innermost first, and an anchor. Both
 * walk the `outer` links of the frames, which end at `idle`.
 */
#include <xmlfactory/src/build/build_core.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/id_index.h>
#include <xmlfactory/place.h>

// The core's references and warnings: a reference asked for in a build,
// and the warnings kept, each placed in the document it belongs to.

namespace xmlfactory {
namespace detail {

XMLFACTORY_INLINE void BuildCore::refer(std::u16string_view id, Wanted wanted) {
  Frame& frame = *current;
  if (settings.ids != Ids::kIndex) {
    throw std::logic_error("refer: ids are off (FactoryOptions::ids)");
  }
  if (frame.locator == nullptr && frame.resolving == nullptr) {
    throw std::logic_error("refer: no build under way");
  }
  Index::Reference reference;
  reference.id = id;
  reference.place = frame.place();
  reference.accepts = wanted.accepts;
  reference.use = std::move(wanted.use);
  reference.otherwise = std::move(wanted.otherwise);
  reference.optional = wanted.optional;
  reference.scope = frame.scope;
  reference.anchor = anchorHere();
  // A reference asked for by a running reference's `use` takes that one's place, so it takes its
  // chain as well; the frames of the included documents are gone by then.
  if (frame.resolving != nullptr) {
    reference.includedFrom = frame.resolving->includedFrom;
  } else {
    // Only frames that share this index are including documents; another index means a separate
    // build. Inserting at the front puts the outermost first: if A includes B and B includes C, a
    // reference in C gets A's place, then B's.
    for (Frame* outer = frame.outer; outer != &idle && outer->ids == frame.ids;
         outer = outer->outer) {
      reference.includedFrom.insert(reference.includedFrom.begin(),
                                    outer->place());
    }
  }
  frame.ids->refer(std::move(reference));
}

XMLFACTORY_INLINE void BuildCore::warn(std::string_view message,
                                       std::uint64_t line,
                                       std::uint64_t column) {
  const Frame& frame = *current;
  if (frame.locator == nullptr && frame.resolving == nullptr) {
    throw std::logic_error("warn: no build under way");
  }
  CreateError warning{std::string(message)};
  if (line == 0) {
    const Place place = frame.place();
    ErrorPlace::set(warning, place.document, place.line, place.column);
  } else {
    ErrorPlace::set(warning, frame.document.name, line, column);
  }
  keepWarning(std::move(warning));
}

XMLFACTORY_INLINE void BuildCore::keepWarning(CreateError warning) {
  const Frame& frame = *current;
  // The stored chain runs from the outermost place inwards, so it is read backwards to add the
  // innermost first.
  if (frame.resolving != nullptr) {
    const std::vector<Place>& chain = frame.resolving->includedFrom;
    for (auto outer = chain.rbegin(); outer != chain.rend(); ++outer) {
      ErrorPlace::includedFrom(warning, *outer);
    }
  }
  for (const Frame* inner = &frame; inner->outer != &idle;
       inner = inner->outer) {
    const Frame& outer = *inner->outer;
    ErrorPlace::includedFrom(warning, outer.place());
    // This outer build was resolving a reference whose `use` started the inner one. Its place is
    // that reference's, so the documents that included the reference follow.
    if (outer.resolving == nullptr) continue;
    const std::vector<Place>& chain = outer.resolving->includedFrom;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
      ErrorPlace::includedFrom(warning, *at);
    }
  }
  // The walk goes outwards and keeps the last match, which is the outermost reference being
  // resolved. If one with anchor 3 starts a build whose own reference warns, the warning is filed
  // under 3. SIZE_MAX says that no reference is running.
  const Frame* resolving = nullptr;
  for (const Frame* at = &frame; at != &idle; at = at->outer) {
    if (at->resolving != nullptr) resolving = at;
  }
  warnings.add(std::move(warning),
               resolving ? resolving->resolving->anchor : SIZE_MAX);
}

// Uses the same outermost reference as keepWarning, so a reference asked for during resolving
// inherits the anchor of the one that led to it.
XMLFACTORY_INLINE std::size_t BuildCore::anchorHere() const noexcept {
  const Frame* resolving = nullptr;
  for (const Frame* at = current; at != &idle; at = at->outer) {
    if (at->resolving != nullptr) resolving = at;
  }
  return resolving ? resolving->resolving->anchor : warnings.here();
}

}  // namespace detail
}  // namespace xmlfactory
