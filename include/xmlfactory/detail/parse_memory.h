#ifndef XMLFACTORY_DETAIL_PARSE_MEMORY_H_
#define XMLFACTORY_DETAIL_PARSE_MEMORY_H_

#include <cstddef>
#include <cstdint>

#include <xercesc/framework/MemoryManager.hpp>
#include <xmlfactory/config.h>

XERCES_CPP_NAMESPACE_BEGIN
class Locator;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {
namespace detail {

// The memory of one parse. The parser loses some blocks on its error paths
// (a content model it was scanning, the reader of a document it cannot
// read); they are freed when the parse's memory is destroyed.
class XMLFACTORY_API ParseMemory : public xercesc::MemoryManager {
 public:
  ParseMemory() = default;
  ParseMemory(const ParseMemory&) = delete;
  ParseMemory& operator=(const ParseMemory&) = delete;

  // Frees every block still allocated.
  ~ParseMemory() override;

  // Exceptions may outlive the parse, so they use the global memory.
  xercesc::MemoryManager* getExceptionMemoryManager() override;

  // Refuses every block larger than `bytes` from now on, as if memory ran
  // out, noting where `watch`'s locator stood: no single value the parser
  // builds (an attribute's, expanded) may grow past it.
  void limitBlocks(std::size_t bytes) noexcept { largest = bytes; }

  // Refuses, from now on, every block that would take the bytes held past
  // what they are now by more than `bytes`, as `limitBlocks` refuses one:
  // the values the parser builds before it reports them are held to it
  // together.
  void limitGrowth(std::size_t bytes) noexcept;

  // Watches `locator` for where a block is refused, and forgets any refusal.
  void watch(const xercesc::Locator* locator) noexcept;

  // Whether a block was refused for its size, and where the parser stood.
  bool refusedBlock() const noexcept { return refused; }
  std::uint64_t refusedAtLine() const noexcept { return refusedLine; }
  std::uint64_t refusedAtColumn() const noexcept { return refusedColumn; }

  // Allocates `size` bytes, as the parser's own manager would.
  // A size that leaves no room for the header is more than there is.
  void* allocate(XMLSize_t size) override;

  // Frees a block that `allocate` returned.
  void deallocate(void* block) override;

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

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/input/parse_memory.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_PARSE_MEMORY_H_
