#ifndef XMLFACTORY_DETAIL_ERROR_LIST_H_
#define XMLFACTORY_DETAIL_ERROR_LIST_H_

#include <cstddef>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>

XERCES_CPP_NAMESPACE_BEGIN
class Locator;
XERCES_CPP_NAMESPACE_END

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
XMLFACTORY_API bool goesOn(const CreateError& error);

// The errors of content that one build has collected, up to `limit`.
class XMLFACTORY_API ErrorList {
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
  void cap(CreateError& error) const;

  // The error that ends the build: the first error kept, listing every
  // error kept and then `last`, the one that ended the parse, if any, with
  // the errors it lists; no more than the limit in all.
  CreateError finish(const CreateError* last);

 private:
  // Keeps `error`, which `attempt` caught, or rethrows it.
  void keep(CreateError& error, const xercesc::Locator* locator,
            const std::string& document);

  std::size_t limit_;
  std::vector<CreateError> errors;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/errors/error_list.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_ERROR_LIST_H_
