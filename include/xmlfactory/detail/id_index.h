#ifndef XMLFACTORY_DETAIL_ID_INDEX_H_
#define XMLFACTORY_DETAIL_ID_INDEX_H_

#include <cstddef>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/create_error.h>
#include <xmlfactory/place.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {
namespace detail {

// A product that an element with an id made, and where that element is.
template <class Product>
struct IdEntry {
  Product* product;
  Place place;
};

// The products of a build by id, in a map that finds them by any string
// view.
template <class Product>
using IdMap = std::map<std::u16string, IdEntry<Product>, std::less<>>;

// The ids of one build and its includes, and the references to them that
// wait for the end of the build. What a failed build within the build added
// is taken back, since its products are gone.
template <class Product>
class IdIndex {
 public:
  // A reference to `id` from `place` (reached through the includes
  // `includedFrom`), and what to do with the product: false when the
  // product is of the wrong type.
  struct Reference {
    std::u16string id;
    Place place;
    std::vector<Place> includedFrom;
    std::function<bool(Product&)> resolve;
  };

  // How much the index held at some point, to go back to.
  struct Mark {
    std::size_t ids = 0;
    std::size_t references = 0;
  };

  // Indexes `product` under `id`, made at `place`.
  // @throws CreateError of kind `kDuplicateId` when another element has it.
  void add(std::u16string_view id, Product* product, const Place& place) {
    auto [at, added] = ids.try_emplace(std::u16string(id), IdEntry<Product>{});
    if (!added) {
      const Place& first = at->second.place;
      std::ostringstream message;
      message << "Duplicate id. : id=" << oneLine(id)
              << " first=" << first.document << ':' << first.line << ':'
              << first.column;
      throw CreateError(message.str(), CreateError::Kind::kDuplicateId);
    }
    at->second = IdEntry<Product>{product, place};
    order.push_back(at);
  }

  // Keeps a reference, to be resolved when the build ends.
  void refer(Reference reference) {
    references.push_back(std::move(reference));
  }

  Mark mark() const { return {order.size(), references.size()}; }

  // Forgets what was added since `mark`.
  void rollback(const Mark& mark) {
    while (order.size() > mark.ids) {
      ids.erase(order.back());
      order.pop_back();
    }
    if (references.size() > mark.references) {
      references.resize(mark.references);
    }
  }

  void clear() { rollback(Mark()); }

  // Hands over the ids, and forgets everything.
  IdMap<Product> take() {
    order.clear();
    references.clear();
    return std::move(ids);
  }

  IdMap<Product> ids;
  std::vector<Reference> references;

 private:
  std::vector<typename IdMap<Product>::iterator> order;
};

// Throws that no element has the id `id`.
[[noreturn]] inline void unknownId(std::u16string_view id) {
  std::ostringstream message;
  message << "Unknown id. : id=" << oneLine(id);
  throw CreateError(message.str(), CreateError::Kind::kUnknownId);
}

// Throws that the product of `id` is not of the type asked for.
[[noreturn]] inline void wrongType(std::u16string_view id) {
  std::ostringstream message;
  message << "Wrong type. : id=" << oneLine(id);
  throw CreateError(message.str(), CreateError::Kind::kWrongType);
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_ID_INDEX_H_
