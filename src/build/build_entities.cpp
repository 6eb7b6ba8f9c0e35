#include <xmlfactory/src/build/build_core.h>
#include <xmlfactory/src/build/parser_pool.h>

#include <cstdint>
#include <string_view>

#include <xercesc/sax2/Attributes.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/message.h>

// The core's DTD events: the DOCTYPE, the entities it declares and what
// their expansions may produce.

namespace xmlfactory {
namespace detail {

XMLFACTORY_INLINE void BuildCore::startDTD(const XMLCh* systemId) {
  parsers.at(level - 1).readDtd = true;
  if (systemId == nullptr || settings.externalDtd == ExternalDtd::kIgnore) {
    return;
  }
  throw(Message("External DTD not allowed. : systemId=") << oneLine(systemId))
      .error(CreateError::Kind::kExternalDtd);
}

XMLFACTORY_INLINE void BuildCore::declareEntity(const XMLCh* name,
                                                const XMLCh* value) {
  // A parameter entity's name starts with '%'.
  if (settings.entities != Entities::kExpand || *name == u'%') {
    refuseEntity(name);
  }
  Frame& frame = *current;
  // No value that the parser builds may outgrow what entities may
  // produce, once there are entities: an attribute's is built whole.
  if (!frame.entities.active()) {
    parsers.at(level - 1).memory.limitBlocks(
        ParserPool::blockLimit(settings.maxEntityBytes));
  }
  frame.entities.declare(viewOf(name), viewOf(value), frame.place());
}

XMLFACTORY_INLINE void BuildCore::declareAttribute(const XMLCh* value) {
  if (value != nullptr && current->entities.active()) {
    current->entities.chargeAttributes(viewOf(value).size());
  }
}

XMLFACTORY_INLINE void BuildCore::refuseEntity(const XMLCh* name) {
  throw(Message("Entity declaration not allowed. : name=") << oneLine(name))
      .error(CreateError::Kind::kEntityDeclaration);
}

XMLFACTORY_INLINE void BuildCore::endDTD() {
  if (current->entities.active()) {
    current->entities.endDeclarations();
    limitGrowth();
  }
}

XMLFACTORY_INLINE void BuildCore::limitGrowth() {
  parsers.at(level - 1).memory.limitGrowth(
      ParserPool::growthLimit(settings.maxEntityBytes, current->document.bytes,
                              current->entities.deepest()));
}

XMLFACTORY_INLINE void BuildCore::startEntity(const XMLCh* name) {
  if (settings.entities == Entities::kExpand) {
    current->entities.enter(viewOf(name));
  }
}

XMLFACTORY_INLINE std::uint64_t BuildCore::textOf(
    const xercesc::Attributes& attributes) {
  std::uint64_t units = 0;
  for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
    units += std::char_traits<XMLCh>::length(attributes.getValue(i));
  }
  return units;
}

}  // namespace detail
}  // namespace xmlfactory
