#ifndef XMLFACTORY_DETAIL_PARSE_MEMORY_H_
#define XMLFACTORY_DETAIL_PARSE_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <new>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace xmlfactory {
namespace detail {

// The memory of one parse. The parser loses some blocks on its error paths
// (a content model it was scanning, the reader of a document it cannot
// read); they are freed when the parse's memory is destroyed.
class ParseMemory : public xercesc::MemoryManager {
 public:
  ParseMemory() = default;
  ParseMemory(const ParseMemory&) = delete;
  ParseMemory& operator=(const ParseMemory&) = delete;

  // Frees every block still allocated.
  ~ParseMemory() override {
    while (blocks.next != &blocks) {
      Header* header = blocks.next;
      unlink(header);
      ::operator delete(header);
    }
  }

  // Exceptions may outlive the parse, so they use the global memory.
  xercesc::MemoryManager* getExceptionMemoryManager() override {
    return xercesc::XMLPlatformUtils::fgMemoryManager;
  }

  // Refuses every block larger than `bytes` from now on, as if memory ran
  // out, noting where `watch`'s locator stood: no single value the parser
  // builds (an attribute's, expanded) may grow past it.
  void limitBlocks(std::size_t bytes) noexcept { largest = bytes; }

  // Refuses, from now on, every block that would take the bytes held past
  // what they are now by more than `bytes`, as `limitBlocks` refuses one:
  // the values the parser builds before it reports them are held to it
  // together.
  void limitGrowth(std::size_t bytes) noexcept {
    ceiling = bytes > SIZE_MAX - held ? SIZE_MAX : held + bytes;
  }

  // Watches `locator` for where a block is refused, and forgets any refusal.
  void watch(const xercesc::Locator* locator) noexcept {
    largest = SIZE_MAX;
    ceiling = SIZE_MAX;
    where = locator;
    refusedLine = 0;
    refusedColumn = 0;
    refused = false;
  }

  // Whether a block was refused for its size, and where the parser stood.
  bool refusedBlock() const noexcept { return refused; }
  std::uint64_t refusedAtLine() const noexcept { return refusedLine; }
  std::uint64_t refusedAtColumn() const noexcept { return refusedColumn; }

  // Allocates `size` bytes, as the parser's own manager would.
  // A size that leaves no room for the header is more than there is.
  void* allocate(XMLSize_t size) override {
    // The bytes held never pass the ceiling: the difference cannot wrap.
    if (size > largest || size > ceiling - held) {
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

  // Frees a block that `allocate` returned.
  void deallocate(void* block) override {
    if (block == nullptr) return;
    Header* header = static_cast<Header*>(block) - 1;
    held -= header->size;
    unlink(header);
    ::operator delete(header);
  }

 private:
  // Links each block into a list, in front of the bytes the parser gets, so
  // that keeping account costs no allocation and no search, and keeps its
  // size. Its own size keeps the parser's bytes aligned as ::operator new
  // aligns them.
  struct alignas(alignof(std::max_align_t)) Header {
    Header* previous;
    Header* next;
    std::size_t size;
  };

  static void unlink(Header* header) {
    header->previous->next = header->next;
    header->next->previous = header->previous;
  }

  // The list's own head: the list is empty when it points to itself.
  Header blocks{&blocks, &blocks, 0};
  std::size_t largest = SIZE_MAX;
  std::size_t held = 0;
  std::size_t ceiling = SIZE_MAX;
  const xercesc::Locator* where = nullptr;
  bool refused = false;
  std::uint64_t refusedLine = 0;
  std::uint64_t refusedColumn = 0;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_PARSE_MEMORY_H_
