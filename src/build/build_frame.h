#ifndef XMLFACTORY_BUILD_BUILD_FRAME_H_
#define XMLFACTORY_BUILD_BUILD_FRAME_H_

#include <xmlfactory/src/build/content_rule.h>
#include <xmlfactory/src/build/product_stack.h>
#include <xmlfactory/src/input/document_identity.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xmlfactory/detail/entity_budget.h>
#include <xmlfactory/detail/error_list.h>
#include <xmlfactory/detail/id_index.h>
#include <xmlfactory/detail/stop_reason.h>
#include <xmlfactory/detail/text_run.h>
#include <xmlfactory/place.h>

namespace xmlfactory {
namespace detail {

// The state of one build: the products of the elements open in its
// document, where the parser stands, the text not yet delivered, the
// errors kept, and why the parse stopped, if it did. A build started from
// within another gets a frame of its own; `outer` is the frame of the
// build that started it.
struct BuildFrame {
  BuildFrame() = default;
  BuildFrame(const BuildFrame&) = delete;
  BuildFrame& operator=(const BuildFrame&) = delete;

  ProductStack stack;
  // Each element whose product is on the stack: where its start tag ends,
  // and what the index held before it, to take back should it fail.
  // Its rule, when it is declared, and whether its text was refused.
  struct Start {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    ProductIndex::Mark ids;
    const ContentRule* rule = nullptr;
    bool textRefused = false;
  };
  std::vector<Start> starts;
  DocumentIdentity document;
  BuildFrame* outer = nullptr;
  // Where the parser stands, while it reads this frame's document, and the
  // manager of its readers when the locator is one (the parser's own is).
  const xercesc::Locator* locator = nullptr;
  const xercesc::ReaderMgr* readers = nullptr;
  // Whether the parser reached the end of the document.
  bool ended = false;
  // How deep the parser stands in an element that is passed over, with
  // everything in it: 0 outside one.
  std::size_t skipping = 0;
  ErrorList errors;
  TextRun text;
  // The key of the element being created, when keys are composed.
  std::basic_string<XMLCh> key;
  StopReason stop;
  // The index that this build's ids go to, and its scope there.
  ProductIndex* ids = nullptr;
  std::size_t scope = 0;
  // What the document's internal entities may still produce.
  EntityBudget entities;
  // While references are resolved: the reference that runs, whose place a
  // reference asked for by its `use` takes.
  const ProductIndex::Reference* resolving = nullptr;

  // Where the parser stands, or the frame's reference while resolving.
  Place place() const {
    if (locator != nullptr) {
      return Place{document.name, locator->getLineNumber(),
                   locator->getColumnNumber()};
    }
    if (resolving != nullptr) return resolving->place;
    return Place{document.name, 0, 0};
  }
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_BUILD_BUILD_FRAME_H_
