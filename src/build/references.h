#ifndef XMLFACTORY_BUILD_REFERENCES_H_
#define XMLFACTORY_BUILD_REFERENCES_H_

#include <xmlfactory/src/build/build_frame.h>

#include <cstddef>
#include <utility>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/id_index.h>
#include <xmlfactory/detail/unique_function.h>

namespace xmlfactory {
namespace detail {

// Goes over the references of the build of `frame`, in the order they were
// made, while its tree stands: checks that each id is there, unless the
// reference is optional, and that its product is of the type asked for;
// when `use` is set, also hands each product to its reference (or runs
// what an optional one does without it), which may ask for more. A missing
// optional id is a warning, handed to `warn` placed at its reference.
// Errors of content are kept in `frame` as the options say, and the error
// that ends the pass is kept as its failure. Returns whether no error was
// kept.
template <class Warn>
bool passReferences(BuildFrame& frame, bool use, const Warn& warn) {
  using Index = ProductIndex;
  Index& ids = *frame.ids;
  try {
    for (std::size_t i = 0; i < ids.references().size(); ++i) {
      Index::Reference running;
      // Once an error is kept the build is failing: the rest are checked.
      const bool calling = use && frame.errors.empty();
      {
        Index::Reference& listed = ids.references()[i];
        // The list may grow while `use` runs: the callbacks leave it first.
        if (calling) {
          running.use = std::move(listed.use);
          running.otherwise = std::move(listed.otherwise);
        }
        // The products of a dropped root are gone, and so is what `use`
        // holds.
        if (ids.dropped(listed.scope)) continue;
        running.id = listed.id;
        running.place = listed.place;
        running.includedFrom = listed.includedFrom;
        running.accepts = listed.accepts;
        running.optional = listed.optional;
        running.scope = listed.scope;
        running.anchor = listed.anchor;
      }
      frame.resolving = &running;
      struct Done {
        BuildFrame& frame;
        ~Done() { frame.resolving = nullptr; }
      } done{frame};
      frame.errors.attempt(nullptr, running.place.document, [&] {
        try {
          const IdEntry* found = ids.find(running.id);
          if (found == nullptr) {
            if (!running.optional) unknownId(running.id);
            CreateError warning = missingId(running.id);
            ErrorPlace::set(warning, running.place.document, running.place.line,
                            running.place.column);
            warn(std::move(warning));
            if (running.otherwise) running.otherwise();
            return;
          }
          if (!running.accepts(found->product)) wrongType(running.id);
          if (running.use) running.use(found->product);
        } catch (CreateError& error) {
          if (error.line() == 0) {
            ErrorPlace::set(error, running.place.document, running.place.line,
                            running.place.column);
            for (auto outer = running.includedFrom.rbegin();
                 outer != running.includedFrom.rend(); ++outer) {
              ErrorPlace::includedFrom(error, *outer);
            }
          }
          throw;
        }
      });
    }
  } catch (...) {
    frame.stop.keepCurrent(nullptr, frame.document.name);
    return false;
  }
  return frame.errors.empty();
}

// Resolves the references of the build of `frame`, and returns whether all
// were. A reference that a callback asks for is placed where the reference
// that runs is, and resolved in the same pass.
template <class Warn>
bool resolveReferences(BuildFrame& frame, const Warn& warn) {
  return passReferences(frame, true, warn);
}

// Checks the references of a build that failed with errors of content once
// its document was read, so that their errors are listed with the others:
// no callback runs, since the build is failing.
template <class Warn>
void checkReferences(BuildFrame& frame, const Warn& warn) {
  passReferences(frame, false, warn);
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_BUILD_REFERENCES_H_
