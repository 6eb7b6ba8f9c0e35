// The element whose product is being created: its place, and its attributes'
// messages.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/element.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {

// Gives access to one element's attributes and position, and raises the errors about them. Lookups
// go through findAttribute with the element's own namespace, and the resulting index is what the
// accessors and the error methods take. Messages start in about, which names the element and
// attribute; fail and badList turn them into a thrown CreateError. ElementAccess forwards to the
// same methods for callers that hold just an Element.
XMLFACTORY_INLINE std::uint64_t Element::line() const {
  return locator_ != nullptr ? locator_->getLineNumber() : 0;
}

XMLFACTORY_INLINE std::uint64_t Element::column() const {
  return locator_ != nullptr ? locator_->getColumnNumber() : 0;
}

XMLFACTORY_INLINE Place Element::place() const {
  // The document name is copied, so the Place does not depend on the element. Line and column are
  // whatever the locator reports at this moment, or 0 without one.
  return Place{std::string(document_), line(), column()};
}

XMLFACTORY_INLINE long Element::indexOf(std::u16string_view name) const {
  return detail::findAttribute(*attributes_, namespaceUri(), name);
}

XMLFACTORY_INLINE long Element::required(std::u16string_view name) const {
  // Since fail throws, a returned index is 0 or more and can be passed on to valueAt.
  const long index = indexOf(name);
  if (index < 0) {
    fail("Missing attribute.", name, nullptr,
         CreateError::Kind::kMissingAttribute);
  }
  return index;
}

XMLFACTORY_INLINE void Element::badList(XMLSize_t at, const char* what,
                                        std::size_t number) const {
  detail::Message message = about("Bad value.", view(attributes_->getQName(at)),
                                  attributes_->getValue(at));
  // The number follows what directly, so what brings its own label and spacing, as " value=" does
  // in about.
  message << what << number;
  throw message.error(CreateError::Kind::kBadValue);
}

XMLFACTORY_INLINE detail::Message Element::about(const char* what,
                                                 std::u16string_view name,
                                                 const XMLCh* value) const {
  detail::Message message(what);
  message << " : element=" << oneLine(view(qualifiedName_))
          << " attribute=" << oneLine(name);
  // A null value leaves this part out, as for a missing attribute; an empty one still writes "
  // value=".
  if (value != nullptr) message << " value=" << oneLine(value);
  return message;
}

XMLFACTORY_INLINE void Element::fail(const char* what, std::u16string_view name,
                                     const XMLCh* value, CreateError::Kind kind,
                                     std::string hint) const {
  // The factory places it where the parser stands: at this element.
  CreateError error = about(what, name, value).error(kind);
  // The hint is kept beside the message rather than in what about wrote; an empty one sets
  // nothing.
  if (!hint.empty()) detail::ErrorPlace::setHint(error, std::move(hint));
  throw error;
}

XMLFACTORY_INLINE long detail::ElementAccess::indexOf(
    const Element& element, std::u16string_view name) {
  return element.indexOf(name);
}

XMLFACTORY_INLINE void Element::allowOnly(
    std::initializer_list<std::u16string_view> names) const {
  // Two arguments select the overload for a range, so this does not call itself.
  allowOnly(names.begin(), names.end());
}

XMLFACTORY_INLINE XMLSize_t Element::attributeCount() const {
  return attributes_->getLength();
}

// The index is not checked here; valid ones run from 0 to attributeCount() - 1.
XMLFACTORY_INLINE const XMLCh* Element::valueAt(XMLSize_t at) const {
  return attributes_->getValue(at);
}

XMLFACTORY_INLINE const XMLCh* Element::qNameAt(XMLSize_t at) const {
  return attributes_->getQName(at);
}

XMLFACTORY_INLINE const XMLCh* Element::localNameAt(XMLSize_t at) const {
  return attributes_->getLocalName(at);
}

XMLFACTORY_INLINE const XMLCh* Element::uriAt(XMLSize_t at) const {
  return attributes_->getURI(at);
}

// Always throws. The message quotes the name as written, prefix included, but the hint compares
// the local name with the allowed ones, so a prefix does not distort the comparison.
XMLFACTORY_INLINE void Element::refuseUnknownAmong(
    XMLSize_t at, const std::vector<std::u16string_view>& allowed) const {
  fail("Unknown attribute.", view(attributes_->getQName(at)),
       attributes_->getValue(at), CreateError::Kind::kUnknownAttribute,
       detail::hintFor(view(attributes_->getLocalName(at)), allowed));
}

// Throws the same error as required but looks nothing up: the caller must already know that the
// attribute is absent.
XMLFACTORY_INLINE void detail::ElementAccess::missing(
    const Element& element, std::u16string_view name) {
  element.fail("Missing attribute.", name, nullptr,
               CreateError::Kind::kMissingAttribute);
}

// The names are owned strings here and views in the initializer list, so the range overload has to
// accept iterators over both.
XMLFACTORY_INLINE void detail::ElementAccess::allowOnly(
    const Element& element, const std::vector<std::u16string>& names) {
  element.allowOnly(names.begin(), names.end());
}

}  // namespace xmlfactory
