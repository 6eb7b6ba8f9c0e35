#ifndef XMLFACTORY_DETAIL_ID_INDEX_H_
#define XMLFACTORY_DETAIL_ID_INDEX_H_

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/id_map.h>
#include <xmlfactory/detail/include_fate.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/detail/unique_function.h>
#include <xmlfactory/place.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {
namespace detail {

// The ids of one outermost build and of the builds within it, and the
// references that wait for its end.
//
// It changes as a transaction: each change is logged before it is made,
// with room for its entry in the log taken first, so that running out of
// memory at any allocation leaves the index as it was; `rollback` undoes
// every change since a mark, which is how a failed build takes back what it
// added. Each included document has a scope of its own, whose ids count
// while its root lives: dropped with its handle, they are forgotten, with
// the references made in it. Products are held erased, as the build holds
// them.
class ProductIndex {
 public:
  // A reference to `id` from `place` (reached through the includes
  // `includedFrom`) in `scope`: whether the product is of the type asked
  // for, checked apart from `use`, so that a failed build can check it
  // without using it; what to do with the product; and, for an optional
  // reference, what to do when no element has the id.
  struct Reference {
    std::u16string id;
    Place place;
    std::vector<Place> includedFrom;
    bool (*accepts)(void*) = nullptr;
    UniqueFunction<void(void*)> use;
    UniqueFunction<void()> otherwise;
    bool optional = false;
    std::size_t scope = 0;
    // Where its warnings go among the others (WarningList::add).
    std::size_t anchor = 0;
  };

  // How much the index held at some point, to go back to.
  struct Mark {
    std::size_t changes = 0;
    std::size_t references = 0;
    std::size_t scopes = 0;
  };

  ProductIndex() = default;
  ProductIndex(ProductIndex&&) noexcept = default;
  ProductIndex& operator=(ProductIndex&&) noexcept = default;

  // Opens the scope of a document included from `parent`, whose root's
  // fate `fate` tells, and returns it.
  std::size_t open(std::size_t parent, std::shared_ptr<IncludeFate> fate) {
    scopes_.push_back(Scope{parent, std::move(fate)});
    return scopes_.size();
  }

  // Indexes `product` under `id`, made at `place` in `scope`, and returns
  // null; when a live element has the id already, changes nothing and
  // returns that element's entry.
  const IdEntry* add(std::u16string_view id, void* product, const Place& place,
                     std::size_t scope) {
    // Room for the change, taken first; twice as much when it runs out, so
    // that indexing n ids moves O(n) changes, not O(n^2).
    if (changes_.size() == changes_.capacity()) {
      changes_.reserve(changes_.size() < 4 ? 8 : 2 * changes_.size());
    }
    IdEntry fresh{product, place, scope};
    auto [at, added] = ids_.try_emplace(std::u16string(id), std::move(fresh));
    if (added) {
      changes_.push_back(Change{at, std::nullopt});
      return nullptr;
    }
    if (!dropped(at->second.scope)) return &at->second;
    // The entry of a dropped document gives way.
    Change change{at, std::move(at->second)};
    at->second = std::move(fresh);
    changes_.push_back(std::move(change));
    return nullptr;
  }

  // Keeps a reference, to be resolved when the build ends.
  void refer(Reference reference) {
    references_.push_back(std::move(reference));
  }

  Mark mark() const noexcept {
    return {changes_.size(), references_.size(), scopes_.size()};
  }

  // Undoes every change since `mark`, newest first.
  void rollback(const Mark& mark) noexcept {
    while (changes_.size() > mark.changes) {
      Change& change = changes_.back();
      if (change.previous) {
        change.at->second = std::move(*change.previous);
      } else {
        ids_.erase(change.at);
      }
      changes_.pop_back();
    }
    while (references_.size() > mark.references) references_.pop_back();
    while (scopes_.size() > mark.scopes) scopes_.pop_back();
  }

  // The product indexed under `id`, unless its document's root was
  // dropped.
  const IdEntry* find(std::u16string_view id) const {
    const auto found = ids_.find(id);
    if (found == ids_.end() || dropped(found->second.scope)) return nullptr;
    return &found->second;
  }

  // Whether the root of the document of `scope`, or of one it lies in, was
  // dropped: its products are gone.
  bool dropped(std::size_t scope) const noexcept {
    for (; scope != 0; scope = scopes_[scope - 1].parent) {
      if (scopes_[scope - 1].fate->state == IncludeFate::State::kDropped) {
        return true;
      }
    }
    return false;
  }

  // Whether the root of the document of `scope`, and of each it lies in,
  // was adopted by the build.
  bool adopted(std::size_t scope) const noexcept {
    for (; scope != 0; scope = scopes_[scope - 1].parent) {
      if (scopes_[scope - 1].fate->state != IncludeFate::State::kAdopted) {
        return false;
      }
    }
    return true;
  }

  // The references, in the order they were made; the list may grow while
  // they are resolved.
  std::vector<Reference>& references() noexcept { return references_; }

  // Hands over the ids whose documents' roots the build adopted (a root
  // still held by its handle may go with it later), and forgets everything.
  IdMap take() {
    for (auto entry = ids_.begin(); entry != ids_.end();) {
      entry =
          adopted(entry->second.scope) ? std::next(entry) : ids_.erase(entry);
    }
    IdMap ids = std::move(ids_);
    clear();
    return ids;
  }

  void clear() noexcept {
    ids_.clear();
    changes_.clear();
    references_.clear();
    scopes_.clear();
  }

 private:
  // An entry added (`previous` empty) or replaced.
  struct Change {
    IdMap::iterator at;
    std::optional<IdEntry> previous;
  };

  struct Scope {
    std::size_t parent;
    std::shared_ptr<IncludeFate> fate;
  };

  IdMap ids_;
  std::vector<Change> changes_;
  std::vector<Reference> references_;
  std::vector<Scope> scopes_;
};

// The index of a factory of `Product`s: one for every product type, since
// it holds them erased.
template <class Product>
using IdIndex = ProductIndex;

// The error, or warning, that an element has the id `id`, which the
// element at `first` has already.
inline CreateError duplicateId(std::u16string_view id, const Place& first) {
  Message message("Duplicate id. : id=");
  message << oneLine(id) << " first=";
  message.path(first.document) << ':' << first.line << ':' << first.column;
  return message.error(CreateError::Kind::kDuplicateId);
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_ID_INDEX_H_
