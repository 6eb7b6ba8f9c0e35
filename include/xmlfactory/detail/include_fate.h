#ifndef XMLFACTORY_DETAIL_INCLUDE_FATE_H_
#define XMLFACTORY_DETAIL_INCLUDE_FATE_H_

namespace xmlfactory {
namespace detail {

// What became of the root of an included document: open while the handle
// that `include` returned holds it, adopted once it is taken from the
// handle, dropped when the handle goes with it. Shared between the handle
// and the id index, which counts the document's ids accordingly.
struct IncludeFate {
  enum class State { kOpen, kAdopted, kDropped };
  State state = State::kOpen;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_INCLUDE_FATE_H_
