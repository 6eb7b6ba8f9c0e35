// What the internal entities of a document may produce.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/detail/entity_budget.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {
namespace detail {

// Limits what the internal entities of a document may expand to, both as a total and as a ratio to
// the document's bytes. `declare` checks each entity as it comes, `endDeclarations` sizes them all
// again once every name is known, and `enter` charges the size of a reference when it is met.
// `start` must come first: it resets the counts of the document but not `build`, which it keeps by
// pointer, so that count goes on from one document to the next and must outlive its use here.
XMLFACTORY_INLINE void EntityBudget::start(const FactoryOptions& options,
                                           std::uint64_t bytes,
                                           std::uint64_t& build) {
  build_ = &build;
  total_ = options.maxEntityBytes;
  ratio_ = options.maxEntityRatio;
  threshold_ = options.entityRatioThreshold;
  bytes_ = bytes;
  produced_ = 0;
  depth_ = 0;
  deepest_ = 0;
  entities_.clear();
}

XMLFACTORY_INLINE void EntityBudget::declare(std::u16string_view name,
                                             std::u16string_view value,
                                             Place place) {
  // The first declaration of a name is the one that binds, as in XML; a repeated one changes
  // nothing and isn't checked again.
  const auto [at, added] = entities_.try_emplace(
      std::u16string(name), Entity{std::u16string(value), std::move(place)});
  if (added) check(at->first, at->second);
}

// With a as "&b;" declared before b, a first counts 3 units as written; once b is known to be
// "xxxxx", it counts 5.
XMLFACTORY_INLINE void EntityBudget::endDeclarations() {
  // Sizes reckoned at the declarations took later ones as written.
  for (auto& [name, entity] : entities_) entity.sized = false;
  deepest_ = 0;
  for (auto& [name, entity] : entities_) check(name, entity);
}

XMLFACTORY_INLINE void EntityBudget::enter(std::u16string_view name) {
  // Only the outermost reference is charged. Its size already includes the entities nested in it,
  // which would otherwise count twice.
  if (depth_++ > 0) return;
  const auto found = entities_.find(name);
  // The external subset and undeclared names produce nothing here.
  if (found == entities_.end()) return;
  charge(found->first, found->second.size);
}

XMLFACTORY_INLINE void EntityBudget::check(const std::u16string& name,
                                           Entity& entity) {
  const std::uint64_t size = sizeOf(entity);
  // An entity too large by itself is refused at its declaration, even if it is never used, and the
  // error points to that declaration.
  if (size > total_ || pastRatio(size)) {
    CreateError error = refusal(name, size > total_);
    ErrorPlace::set(error, entity.place.document, entity.place.line,
                    entity.place.column);
    throw error;
  }
}

XMLFACTORY_INLINE std::uint64_t EntityBudget::plus(std::uint64_t size,
                                                   std::uint64_t piece) const {
  // Sums stop at one past the limit, which is enough to show that it was passed and can't
  // overflow. With a limit of 100, 90 plus 20 gives 101.
  const std::uint64_t cap = total_ == UINT64_MAX ? total_ : total_ + 1;
  return piece >= cap - size ? cap : size + piece;
}

XMLFACTORY_INLINE std::uint64_t EntityBudget::sizeOf(Entity& root) {
  if (root.sized || root.sizing) return root.size;
  struct Step {
    Entity* entity;
    std::size_t at;
    std::uint64_t size;
    std::size_t depth;  // the deepest of the references in it so far
  };
  // The entities being sized are kept on a stack of their own and not by recursion, so deep
  // nesting can't exhaust the call stack.
  std::vector<Step> steps{{&root, 0, 0, 0}};
  root.sizing = true;
  while (!steps.empty()) {
    Step& step = steps.back();
    const std::u16string& value = step.entity->value;
    Entity* inner = nullptr;
    // Reading stops once the limit is passed, so an entity that is too large costs no more than
    // needed to know it.
    while (step.at < value.size() && step.size <= total_) {
      std::uint64_t piece = 1;
      std::size_t next = step.at + 1;
      // A character reference is not looked up. Its characters count one by one, so "&#65;" counts
      // 5.
      if (value[step.at] == u'&' && next < value.size() &&
          value[next] != u'#') {
        // A name holds no '&': each character is looked at twice at most.
        const std::size_t end = value.find_first_of(u";&", next);
        if (end != std::u16string::npos && value[end] == u';') {
          const std::u16string_view name(value.data() + next, end - next);
          const auto found = entities_.find(name);
          // A reference to an entity that is still being sized closes a cycle. It counts as
          // written, like an unknown name, and so the loop comes to an end.
          if (found != entities_.end() && !found->second.sizing) {
            if (!found->second.sized) {
              // `step.at` is not moved on: when the inner entity is sized, the same reference is
              // read again and then finds its size.
              inner = &found->second;
              break;
            }
            piece = found->second.size;
            if (found->second.depth > step.depth) {
              step.depth = found->second.depth;
            }
          } else {
            piece = end - step.at + 1;
          }
          next = end + 1;
        }
      }
      step.size = plus(step.size, piece);
      step.at = next;
    }
    if (inner != nullptr) {
      inner->sizing = true;
      // Adding to the vector may move its elements, so `step` must not be used after this.
      steps.push_back({inner, 0, 0, 0});
      continue;
    }
    step.entity->sizing = false;
    step.entity->sized = true;
    step.entity->size = step.size;
    // An entity without references has depth 1, and each level around it adds one.
    step.entity->depth = step.depth + 1;
    if (step.entity->depth > deepest_) deepest_ = step.entity->depth;
    steps.pop_back();
  }
  return root.size;
}

XMLFACTORY_INLINE bool EntityBudget::pastRatio(
    std::uint64_t produced) const noexcept {
  // A document of unknown size, given as 0 bytes, has no ratio, and small expansions pass whatever
  // their ratio. The test below divides, as a product could overflow: with a ratio of 10 and 100
  // bytes, 1000 units hold and 1001 don't.
  if (bytes_ == 0 || produced <= threshold_) return false;
  // At most `ratio_` times the bytes: equal holds.
  return ratio_ == 0 || produced / ratio_ > bytes_ ||
         (produced / ratio_ == bytes_ && produced % ratio_ != 0);
}

XMLFACTORY_INLINE void EntityBudget::charge(std::u16string_view name,
                                            std::uint64_t units) {
  // Both counts stop at the highest value instead of wrapping round to a small one, which would
  // pass the checks.
  produced_ = units > UINT64_MAX - produced_ ? UINT64_MAX : produced_ + units;
  *build_ = units > UINT64_MAX - *build_ ? UINT64_MAX : *build_ + units;
  // The total is held against the count of the whole build, the ratio against this document alone.
  if (*build_ > total_) throw refusal(name, true);
  if (pastRatio(produced_)) throw refusal(name, false);
}

XMLFACTORY_INLINE CreateError EntityBudget::refusal(std::u16string_view name,
                                                    bool overTotal) const {
  Message message("Entity expansion too large. :");
  if (!name.empty()) message << " name=" << oneLine(name);
  if (overTotal) {
    message << " limit=" << total_;
  } else {
    message << " ratio=" << ratio_;
  }
  return message.error(CreateError::Kind::kEntityExpansion);
}

}  // namespace detail
}  // namespace xmlfactory
