// Documents read from a descriptor, charged to a budget of bytes.
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xmlfactory/detail/descriptor_input.h>

namespace xmlfactory {
namespace detail {

XMLFACTORY_INLINE void ByteBudget::grant(std::uint64_t bytes) {
  granted += bytes;
  const std::uint64_t scaled = 64 * granted;
  if (scaled <= limit) return;
  remaining += scaled - limit;
  limit = scaled;
}

// Reads a descriptor that it does not own, charging what it reads to a
// budget, if it has one, or granting it to `grants`, if that is set.
class DescriptorStream : public xercesc::BinInputStream {
 public:
  DescriptorStream(int descriptor, ByteBudget* charged,
                   xercesc::MemoryManager* memory, ByteBudget* grants = nullptr)
      : fd(descriptor), budget(charged), granted(grants), manager(memory) {}

  XMLFilePos curPos() const override { return position; }

  // Reads up to `maxToRead` bytes. Past the budget it returns the bytes that
  // fit, then throws ByteBudgetExceeded at the next read.
  XMLSize_t readBytes(XMLByte* const toFill,
                      const XMLSize_t maxToRead) override {
    if (budget != nullptr && budget->exceeded) throw ByteBudgetExceeded();
    XMLSize_t wanted = maxToRead;
    // One byte more than the budget tells a document that ends there from
    // one that goes on.
    if (budget != nullptr && budget->remaining < wanted) {
      wanted = static_cast<XMLSize_t>(budget->remaining) + 1;
    }
    ssize_t count;
    do {
      count = ::read(fd, toFill, wanted);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
      ThrowXMLwithMemMgr(xercesc::XMLPlatformUtilsException,
                         xercesc::XMLExcepts::File_CouldNotReadFromFile,
                         manager);
    }
    XMLSize_t got = static_cast<XMLSize_t>(count);
    if (granted != nullptr) granted->grant(got);
    if (budget != nullptr) {
      if (got > budget->remaining) {
        got = static_cast<XMLSize_t>(budget->remaining);
        budget->exceeded = true;
        if (got == 0) throw ByteBudgetExceeded();
      }
      budget->remaining -= got;
    }
    position += got;
    return got;
  }

  const XMLCh* getContentType() const override { return nullptr; }

 private:
  int fd;
  ByteBudget* budget;
  ByteBudget* granted;
  xercesc::MemoryManager* manager;
  XMLFilePos position = 0;
};

XMLFACTORY_INLINE xercesc::BinInputStream* DescriptorInputSource::makeStream()
    const {
  xercesc::MemoryManager* const manager = getMemoryManager();
  return new (manager) DescriptorStream(fd_, budget_, manager, grants_);
}

}  // namespace detail
}  // namespace xmlfactory
