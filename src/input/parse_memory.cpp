// The memory of one parse, which frees what the parser loses.
#include <cstddef>
#include <cstdint>
#include <new>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/detail/parse_memory.h>

namespace xmlfactory {
namespace detail {

// Hands out blocks that each follow a `Header` linking them into a ring through `blocks`, so that
// whatever was not deallocated is freed here. `held` counts the bytes requested, without headers,
// and `allocate` checks it against the limits. `watch` lifts those limits, so `limitGrowth` has to
// come after it to take effect.
XMLFACTORY_INLINE ParseMemory::~ParseMemory() {
  while (blocks.next != &blocks) {
    Header* header = blocks.next;
    unlink(header);
    ::operator delete(header);
  }
}

XMLFACTORY_INLINE xercesc::MemoryManager*
ParseMemory::getExceptionMemoryManager() {
  return xercesc::XMLPlatformUtils::fgMemoryManager;
}

XMLFACTORY_INLINE void ParseMemory::limitGrowth(std::size_t bytes) noexcept {
  // Stops at SIZE_MAX where the sum would wrap round to a low ceiling.
  ceiling = bytes > SIZE_MAX - held ? SIZE_MAX : held + bytes;
}

XMLFACTORY_INLINE void ParseMemory::watch(
    const xercesc::Locator* locator) noexcept {
  largest = SIZE_MAX;
  ceiling = SIZE_MAX;
  where = locator;
  refusedLine = 0;
  refusedColumn = 0;
  refused = false;
}

XMLFACTORY_INLINE void* ParseMemory::allocate(XMLSize_t size) {
  // The bytes held never pass the ceiling: the difference cannot wrap.
  if (size > largest || size > ceiling - held) {
    // Set only when a limit refuses the request, which tells this apart from the system running
    // out of memory below. With 900 held and a ceiling of 1000, 100 bytes pass and 101 do not.
    refused = true;
    if (where != nullptr) {
      refusedLine = where->getLineNumber();
      refusedColumn = where->getColumnNumber();
    }
    throw xercesc::OutOfMemoryException();
  }
  if (size > SIZE_MAX - sizeof(Header)) {
    throw xercesc::OutOfMemoryException();
  }
  void* raw = ::operator new(sizeof(Header) + size, std::nothrow);
  if (raw == nullptr) throw xercesc::OutOfMemoryException();
  Header* header = new (raw) Header{&blocks, blocks.next, size};
  blocks.next->previous = header;
  blocks.next = header;
  held += size;
  return header + 1;
}

XMLFACTORY_INLINE void ParseMemory::deallocate(void* block) {
  if (block == nullptr) return;
  // Steps back over the header that `allocate` put before the block.
  Header* header = static_cast<Header*>(block) - 1;
  held -= header->size;
  unlink(header);
  ::operator delete(header);
}

}  // namespace detail
}  // namespace xmlfactory
