#ifndef XMLFACTORY_DETAIL_ERROR_LIST_H_
#define XMLFACTORY_DETAIL_ERROR_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_place.h>

namespace xmlfactory {
namespace detail {

// Whether a build that collects errors goes on after an error of `kind`:
// one of the content of the document, not of its form or of a limit.
constexpr bool isContentError(CreateError::Kind kind) {
  switch (kind) {
    case CreateError::Kind::kCreator:
    case CreateError::Kind::kKeyNotFound:
    case CreateError::Kind::kBadValue:
    case CreateError::Kind::kMissingAttribute:
    case CreateError::Kind::kUnknownAttribute:
    case CreateError::Kind::kIncludeRefused:
    case CreateError::Kind::kIncludeNotFound:
    case CreateError::Kind::kIncludeCycle:
    case CreateError::Kind::kDuplicateId:
    case CreateError::Kind::kUnknownId:
    case CreateError::Kind::kWrongType:
    case CreateError::Kind::kChildNotAllowed:
    case CreateError::Kind::kTextNotAllowed:
      return true;
    default:
      return false;
  }
}

// Whether a build that collects errors keeps `error` and goes on: an error
// of content, whose list, when it is the failure of a build within this one,
// holds errors of content alone. An error of the form of a document or of a
// limit ends the list, wherever it stands in it.
inline bool goesOn(const CreateError& error) {
  if (!isContentError(error.kind())) return false;
  for (const CreateError& listed : error.errors()) {
    if (!isContentError(listed.kind())) return false;
  }
  return true;
}

// The errors of content that one build has collected, up to `limit`.
class ErrorList {
 public:
  explicit ErrorList(std::size_t limit = 1) : limit_(limit) {}

  // Runs `callback`. When errors are collected, a CreateError that it throws
  // and that `goesOn` keeps is placed and kept, with the errors it lists,
  // and false returned, unless they reach the limit: then it ends the parse,
  // as any other error.
  template <class Callback>
  bool attempt(const xercesc::Locator* locator, const std::string& document,
               const Callback& callback) {
    // `callback` is called in one place and the keeping is out of line, so
    // that both inline where a build runs this at every tag; the try costs
    // nothing until something is thrown.
    try {
      callback();
      return true;
    } catch (CreateError& error) {
      keep(error, locator, document);
      return false;
    }
  }

  // Whether an error was kept.
  bool empty() const { return errors.empty(); }

  // Cuts the list that `error` brings to the limit.
  void cap(CreateError& error) const {
    const std::size_t most = limit_ > 1 ? limit_ : 1;
    if (error.errors().size() <= most) return;
    if (most == 1) {
      ErrorPlace::attach(error, nullptr);
      return;
    }
    std::vector<CreateError> listed = error.errors();
    while (listed.size() > most) listed.pop_back();
    ErrorPlace::attach(error,
                       std::shared_ptr<const std::vector<CreateError>>(
                           new std::vector<CreateError>(std::move(listed))));
  }

  // The error that ends the build: the first error kept, listing every
  // error kept and then `last`, the one that ended the parse, if any, with
  // the errors it lists; no more than the limit in all.
  CreateError finish(const CreateError* last) {
    if (last != nullptr) {
      for (const CreateError& each : last->errors()) {
        if (errors.size() >= limit_) break;
        errors.push_back(each);
      }
    }
    CreateError first = errors.front();
    ErrorPlace::attach(first,
                       std::shared_ptr<const std::vector<CreateError>>(
                           new std::vector<CreateError>(std::move(errors))));
    errors.clear();
    return first;
  }

 private:
  // Keeps `error`, which `attempt` caught, or rethrows it.
  void keep(CreateError& error, const xercesc::Locator* locator,
            const std::string& document) {
    if (limit_ <= 1 || !goesOn(error)) throw;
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

  std::size_t limit_;
  std::vector<CreateError> errors;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_ERROR_LIST_H_
