// The place of an error in a document, and its list of errors.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xmlfactory/detail/error_place.h>

namespace xmlfactory {
namespace detail {

// Fills in what a CreateError learns after it was made: its place, the includes that led to it,
// its hint, its list of errors and its UTF-8 message. A place once known is kept, and `place` adds
// only what is still absent. `includedFrom` puts one include in front of the chain, so it has to
// be called from the innermost include outwards.
XMLFACTORY_INLINE void ErrorPlace::set(CreateError& error,
                                       const std::string& document,
                                       std::uint64_t line,
                                       std::uint64_t column) {
  error.document_ = document;
  error.line_ = line;
  error.column_ = column;
}

XMLFACTORY_INLINE void ErrorPlace::place(CreateError& error,
                                         const xercesc::Locator* locator,
                                         const std::string& document) {
  // An error that has a line keeps it whatever the locator says, as it may point somewhere more
  // exact; at most the document's name is added to it.
  if (error.line() == 0 && locator != nullptr) {
    set(error, document, locator->getLineNumber(), locator->getColumnNumber());
  } else if (error.line() != 0 && error.document_.empty()) {
    error.document_ = document;
  }
}

XMLFACTORY_INLINE void ErrorPlace::includedFrom(CreateError& error,
                                                const Place& outer) {
  // The chain is built anew and not changed in place, because it is held by a shared pointer and
  // other holders must not see it grow.
  std::shared_ptr<std::vector<Place>> chain(new std::vector<Place>);
  const std::vector<Place>& inner = error.includedFrom();
  chain->reserve(inner.size() + 1);
  // The outer place goes first: a chain of b.xml:4 with the outer place a.xml:9 becomes a.xml:9,
  // b.xml:4.
  chain->push_back(outer);
  for (const Place& each : inner) chain->push_back(each);
  error.includedFrom_ = std::move(chain);
  if (error.errors_) {
    // The list is copied for the same reason as the chain, changed, and put back as a new one.
    std::vector<CreateError> listed = *error.errors_;
    for (CreateError& each : listed) {
      // A listed error without a line has no place that an include could lead to, so its chain
      // stays as it is.
      if (each.line() != 0) includedFrom(each, outer);
    }
    error.errors_.reset(new std::vector<CreateError>(std::move(listed)));
  }
}

XMLFACTORY_INLINE void ErrorPlace::setHint(CreateError& error,
                                           std::string hint) {
  error.hint_ = std::move(hint);
}

XMLFACTORY_INLINE void ErrorPlace::attach(
    CreateError& error, std::shared_ptr<const std::vector<CreateError>> list) {
  error.errors_ = std::move(list);
}

XMLFACTORY_INLINE void ErrorPlace::setUtf8(CreateError& error,
                                           std::string message) {
  Utf8Copy::set(error, std::move(message));
}

}  // namespace detail
}  // namespace xmlfactory
