#ifndef XMLFACTORY_DETAIL_DESCRIPTOR_INPUT_H_
#define XMLFACTORY_DETAIL_DESCRIPTOR_INPUT_H_

#include <cstdint>

#include <xercesc/sax/InputSource.hpp>
#include <xmlfactory/config.h>

namespace xmlfactory {
namespace detail {

// The bytes that the documents of a build may still read.
struct XMLFACTORY_API ByteBudget {
  // Allows `limit` bytes in all.
  void reset(std::uint64_t allowed) {
    limit = remaining = allowed;
    granted = 0;
    exceeded = false;
  }

  // Notes that the outermost document was read `bytes` further: the limit
  // grows to 64 times what it has read, once that is more.
  void grant(std::uint64_t bytes);

  std::uint64_t limit = 0;
  std::uint64_t remaining = 0;
  // The bytes read of the outermost document.
  std::uint64_t granted = 0;
  bool exceeded = false;
};

// Thrown by a stream whose reads pass their budget. The parser catches only
// exceptions of its own, so this one reaches the caller of parse().
struct ByteBudgetExceeded {};

// A document read from a descriptor that the caller owns and keeps open
// while the parse runs. It and its stream take their memory from
// `manager`; `systemId` names the document in the parser's messages. What
// it reads is charged to `budget`, or granted to `grants`, as its stream
// does.
class XMLFACTORY_API DescriptorInputSource : public xercesc::InputSource {
 public:
  DescriptorInputSource(int fd, const XMLCh* systemId, ByteBudget* budget,
                        xercesc::MemoryManager* manager,
                        ByteBudget* grants = nullptr)
      : xercesc::InputSource(systemId, manager),
        fd_(fd),
        budget_(budget),
        grants_(grants) {}

  xercesc::BinInputStream* makeStream() const override;

 private:
  int fd_;
  ByteBudget* budget_;
  ByteBudget* grants_;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/input/descriptor_input.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_DESCRIPTOR_INPUT_H_
