#ifndef XMLFACTORY_BUILD_FRAME_CHAIN_H_
#define XMLFACTORY_BUILD_FRAME_CHAIN_H_

#include <xmlfactory/src/build/build_frame.h>
#include <xmlfactory/src/input/document_identity.h>

#include <cstddef>
#include <vector>

#include <xmlfactory/detail/stop_reason.h>

namespace xmlfactory {
namespace detail {

// The frames of the builds under way: the innermost build's, whose `outer`
// is the frame of the build that started it, and so on down to an idle
// frame that callbacks outside any build use. The parser's events and the
// callbacks they run act on the innermost frame, which keeps their errors;
// the core makes and restores each frame as a build starts and ends.
class FrameChain {
 public:
  using Frame = BuildFrame;

  // Runs `callback`, which may throw an error of content; when the options
  // collect errors and the policy keeps it, it is kept and false returned.
  template <class Callback>
  bool attempt(const Callback& callback) {
    Frame& frame = *current;
    return frame.errors.attempt(frame.locator, frame.document.name, callback);
  }

  // Runs `callback`, which may run code outside the library. Whatever it
  // throws is kept in the frame, and the parse is stopped: the parser
  // unwinds before the build rethrows it.
  template <class Callback>
  void guarded(const Callback& callback) {
    try {
      callback();
      return;
    } catch (const ParseStopped&) {
      throw;  // the cause is kept already
    } catch (...) {
      current->stop.keepCurrent(current->locator, current->document.name);
    }
    throw ParseStopped();
  }

  // The product of the innermost element open, or null outside the root
  // (the root, once ended, stays on the stack) and in an element passed
  // over.
  void* innermost() const {
    const Frame& frame = *current;
    if (frame.skipping > 0 || frame.starts.empty()) return nullptr;
    return frame.stack.top();
  }

  // Whether a build is under way.
  bool building() const { return level > 0; }

 protected:
  // The documents being read, innermost first.
  std::vector<const DocumentIdentity*> chain() const {
    std::vector<const DocumentIdentity*> documents;
    for (const Frame* frame = current; frame != &idle; frame = frame->outer) {
      documents.push_back(&frame->document);
    }
    return documents;
  }

  // The frame that callbacks outside any build use.
  Frame idle;
  // The frame of the innermost build, or the idle one.
  Frame* current = &idle;
  // How many builds are under way, each within the one before.
  std::size_t level = 0;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_BUILD_FRAME_CHAIN_H_
