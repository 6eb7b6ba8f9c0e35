#ifndef XMLFACTORY_DETAIL_ATTRIBUTE_READERS_H_
#define XMLFACTORY_DETAIL_ATTRIBUTE_READERS_H_

#include <cstddef>
#include <memory>
#include <vector>

#include <xmlfactory/config.h>

namespace xmlfactory {

class Element;

namespace detail {

// Reads one declared attribute of an element into the `Made` of its
// declaration (or, for a `Made` of void, only checks it).
class XMLFACTORY_API AttributeReader {
 public:
  virtual ~AttributeReader();

  // Reads the attribute at `index` of `element` into `made`, a `Made` or
  // null, or gives it the default for an `index` below 0.
  // @throws CreateError of kind `kBadValue`, as `Element::get` does.
  virtual void read(const Element& element, long index, void* made) const = 0;
};

// The readers of a declaration's attributes, one per attribute in the same
// order; shared, as copies of a declaration read alike. Compiled once.
class XMLFACTORY_API AttributeReaders {
 public:
  AttributeReaders() noexcept;
  AttributeReaders(const AttributeReaders& other);
  AttributeReaders(AttributeReaders&& other) noexcept;
  AttributeReaders& operator=(const AttributeReaders& other);
  AttributeReaders& operator=(AttributeReaders&& other) noexcept;
  ~AttributeReaders();

  // Adds `reader`, the reader of the next attribute.
  void add(std::shared_ptr<const AttributeReader> reader);

  // How many attributes there are.
  std::size_t size() const noexcept { return readers_.size(); }

  // Reads the attribute `i`, at `index` of `element`, into `made`.
  void read(std::size_t i, const Element& element, long index,
            void* made) const {
    readers_[i]->read(element, index, made);
  }

 private:
  std::vector<std::shared_ptr<const AttributeReader>> readers_;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/schema/attribute_readers.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_ATTRIBUTE_READERS_H_
