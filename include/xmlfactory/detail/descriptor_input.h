#ifndef XMLFACTORY_DETAIL_DESCRIPTOR_INPUT_H_
#define XMLFACTORY_DETAIL_DESCRIPTOR_INPUT_H_

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>

namespace xmlfactory {
namespace detail {

// The bytes that the documents of a build may still read.
struct ByteBudget {
  // Allows `limit` bytes in all.
  void reset(std::uint64_t allowed) {
    limit = remaining = allowed;
    granted = 0;
    exceeded = false;
  }

  // Notes that the outermost document was read `bytes` further: the limit
  // grows to 64 times what it has read, once that is more.
  void grant(std::uint64_t bytes) {
    granted += bytes;
    const std::uint64_t scaled = 64 * granted;
    if (scaled <= limit) return;
    remaining += scaled - limit;
    limit = scaled;
  }

  std::uint64_t limit = 0;
  std::uint64_t remaining = 0;
  // The bytes read of the outermost document.
  std::uint64_t granted = 0;
  bool exceeded = false;
};

// Thrown by a stream whose reads pass their budget. The parser catches only
// exceptions of its own, so this one reaches the caller of parse().
struct ByteBudgetExceeded {};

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

// A document read from a descriptor that the caller owns and keeps open
// while the parse runs. It and its stream take their memory from
// `manager`; `systemId` names the document in the parser's messages. What
// it reads is charged to `budget`, or granted to `grants`, as its stream
// does.
class DescriptorInputSource : public xercesc::InputSource {
 public:
  DescriptorInputSource(int fd, const XMLCh* systemId, ByteBudget* budget,
                        xercesc::MemoryManager* manager,
                        ByteBudget* grants = nullptr)
      : xercesc::InputSource(systemId, manager),
        fd_(fd),
        budget_(budget),
        grants_(grants) {}

  xercesc::BinInputStream* makeStream() const override {
    xercesc::MemoryManager* const manager = getMemoryManager();
    return new (manager) DescriptorStream(fd_, budget_, manager, grants_);
  }

 private:
  int fd_;
  ByteBudget* budget_;
  ByteBudget* grants_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_DESCRIPTOR_INPUT_H_
