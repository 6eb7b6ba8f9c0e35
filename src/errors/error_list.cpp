// The errors of content that a build collects, and its policy on which it
// goes on after.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xmlfactory/detail/error_list.h>
#include <xmlfactory/detail/error_place.h>

namespace xmlfactory {
namespace detail {

// Decides whether a build may go on after an error, and holds the errors it went on from. keep
// stores an error only if goesOn accepts it with all it lists and the total stays below limit_;
// otherwise it rethrows. finish adds the error that ended the build, if given, and attaches the
// whole list to a copy of the first one.
XMLFACTORY_INLINE bool goesOn(const CreateError& error) {
  if (!isContentError(error.kind())) return false;
  for (const CreateError& listed : error.errors()) {
    if (!isContentError(listed.kind())) return false;
  }
  return true;
}

XMLFACTORY_INLINE void ErrorList::cap(CreateError& error) const {
  // A limit of 0 counts as 1 here.
  const std::size_t most = limit_ > 1 ? limit_ : 1;
  if (error.errors().size() <= most) return;
  if (most == 1) {
    // Without an attached list, errors() gives just the error itself, which is the one entry
    // allowed.
    ErrorPlace::attach(error, nullptr);
    return;
  }
  std::vector<CreateError> listed = error.errors();
  while (listed.size() > most) listed.pop_back();
  ErrorPlace::attach(error,
                     std::shared_ptr<const std::vector<CreateError>>(
                         new std::vector<CreateError>(std::move(listed))));
}

XMLFACTORY_INLINE CreateError ErrorList::finish(const CreateError* last) {
  if (last != nullptr) {
    for (const CreateError& each : last->errors()) {
      // keep stops short of the limit, so with a limit of 3 it holds at most two and leaves a slot
      // for the last error.
      if (errors.size() >= limit_) break;
      errors.push_back(each);
    }
  }
  // Needs at least one error in the list, and must copy it before the vector is moved from.
  CreateError first = errors.front();
  ErrorPlace::attach(first,
                     std::shared_ptr<const std::vector<CreateError>>(
                         new std::vector<CreateError>(std::move(errors))));
  errors.clear();
  return first;
}

XMLFACTORY_INLINE void ErrorList::keep(CreateError& error,
                                       const xercesc::Locator* locator,
                                       const std::string& document) {
  // A bare throw passes on the exception being handled, so keep may only be called from within a
  // catch block.
  if (limit_ <= 1 || !goesOn(error)) throw;
  // Placed before errors() copies it, so that the copy kept has its position.
  ErrorPlace::place(error, locator, document);
  std::vector<CreateError> listed = error.errors();
  if (errors.size() + listed.size() >= limit_) throw;
  // Room for them all first, twice as much when it runs out, so that
  // keeping n errors moves O(n) of them.
  const std::size_t needed = errors.size() + listed.size();
  if (needed > errors.capacity()) {
    errors.reserve(needed > 2 * errors.capacity() ? needed
                                                  : 2 * errors.capacity());
  }
  for (CreateError& each : listed) errors.push_back(std::move(each));
}

}  // namespace detail
}  // namespace xmlfactory
