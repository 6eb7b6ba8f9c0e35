#ifndef XMLFACTORY_PARSE_MEMORY_H_
#define XMLFACTORY_PARSE_MEMORY_H_

#include <new>
#include <unordered_set>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

/// The memory of one parse. The parser loses some blocks on its error paths
/// (a content model it was scanning, the reader of a document it cannot
/// read); they are freed when the parse's memory is destroyed.
class ParseMemory : public xercesc::MemoryManager {
 public:
  ParseMemory() = default;
  ParseMemory(const ParseMemory&) = delete;
  ParseMemory& operator=(const ParseMemory&) = delete;

  /// Frees every block still allocated.
  ~ParseMemory() override {
    for (void* block : blocks) ::operator delete(block);
  }

  /// Exceptions may outlive the parse, so they use the global memory.
  xercesc::MemoryManager* getExceptionMemoryManager() override {
    return xercesc::XMLPlatformUtils::fgMemoryManager;
  }

  /// Allocates `size` bytes, as the parser's own manager would.
  void* allocate(XMLSize_t size) override {
    try {
      void* block = ::operator new(size);
      try {
        blocks.insert(block);
      } catch (...) {
        ::operator delete(block);
        throw;
      }
      return block;
    } catch (const std::bad_alloc&) {
      throw xercesc::OutOfMemoryException();
    }
  }

  /// Frees a block of this memory; ignores anything else.
  void deallocate(void* block) override {
    if (block != nullptr && blocks.erase(block) != 0) ::operator delete(block);
  }

 private:
  std::unordered_set<void*> blocks;
};

#endif  // XMLFACTORY_PARSE_MEMORY_H_
