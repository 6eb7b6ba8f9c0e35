#ifndef XMLFACTORY_DETAIL_REFERENCES_H_
#define XMLFACTORY_DETAIL_REFERENCES_H_

#include <cstddef>
#include <utility>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/build_frame.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/id_index.h>
#include <xmlfactory/detail/unique_function.h>

namespace xmlfactory {
namespace detail {

// Resolves the references of the build of `frame`, in the order they were
// made, while its tree stands, and returns whether all were. A reference
// that `use` asks for is placed where the reference that runs is, and
// resolved in the same pass. Errors of content are kept in `frame` as the
// options say, and the error that ends the resolving is kept as its
// failure.
template <class Product>
bool resolveReferences(BuildFrame<Product>& frame) {
  using Index = IdIndex<Product>;
  Index& ids = *frame.ids;
  try {
    for (std::size_t i = 0; i < ids.references().size(); ++i) {
      typename Index::Reference running;
      running.id = ids.references()[i].id;
      running.place = ids.references()[i].place;
      running.includedFrom = ids.references()[i].includedFrom;
      running.scope = ids.references()[i].scope;
      // The list may grow while `use` runs: the callback leaves it first.
      UniqueFunction<bool(Product&)> use =
          std::move(ids.references()[i].resolve);
      // The products of a dropped root are gone, and so is what `use` holds.
      if (ids.dropped(running.scope)) continue;
      frame.resolving = &running;
      struct Done {
        BuildFrame<Product>& frame;
        ~Done() { frame.resolving = nullptr; }
      } done{frame};
      frame.errors.attempt(nullptr, running.place.document, [&] {
        try {
          const IdEntry<Product>* found = ids.find(running.id);
          if (found == nullptr) unknownId(running.id);
          if (!use(*found->product)) wrongType(running.id);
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

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_REFERENCES_H_
