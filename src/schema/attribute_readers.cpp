// The readers of a declaration's attributes, held and called once for
// every type of product.
#include <cstddef>
#include <memory>
#include <utility>

#include <xmlfactory/detail/attribute_readers.h>

namespace xmlfactory {
namespace detail {

XMLFACTORY_INLINE AttributeReader::~AttributeReader() = default;

XMLFACTORY_INLINE AttributeReaders::AttributeReaders() noexcept = default;
XMLFACTORY_INLINE AttributeReaders::AttributeReaders(
    const AttributeReaders& other) = default;
XMLFACTORY_INLINE AttributeReaders::AttributeReaders(
    AttributeReaders&& other) noexcept = default;
XMLFACTORY_INLINE AttributeReaders& AttributeReaders::operator=(
    const AttributeReaders& other) = default;
XMLFACTORY_INLINE AttributeReaders& AttributeReaders::operator=(
    AttributeReaders&& other) noexcept = default;
XMLFACTORY_INLINE AttributeReaders::~AttributeReaders() = default;

XMLFACTORY_INLINE void AttributeReaders::add(
    std::shared_ptr<const AttributeReader> reader) {
  readers_.push_back(std::move(reader));
}

}  // namespace detail
}  // namespace xmlfactory
