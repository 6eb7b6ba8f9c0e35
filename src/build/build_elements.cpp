#include <xmlfactory/src/build/build_core.h>
#include <xmlfactory/src/build/content_rule.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/hint.h>
#include <xmlfactory/detail/id_index.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/element.h>
#include <xmlfactory/key_writer.h>
#include <xmlfactory/place.h>

// The core's element events: each start tag makes a product, checked
// against its declaration and indexed by id, and each end tag hands it to
// its parent.

namespace xmlfactory {
namespace detail {

XMLFACTORY_INLINE void BuildCore::startElement(
    const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
    const xercesc::Attributes& attrs) {
  Frame& frame = *current;
  if (frame.stack.size() + frame.skipping >= settings.maxDepth) {
    throw CreateError(
        (Message("Nesting too deep. : limit=") << settings.maxDepth).str(),
        CreateError::Kind::kNestingTooDeep);
  }
  countElement();
  // Charged before anything is passed over: the reader built them all.
  if (frame.entities.active()) {
    frame.entities.chargeAttributes(textOf(attrs));
    limitGrowth();
  }
  if (frame.skipping > 0) {
    ++frame.skipping;
    return;
  }
  flushText();
  const XMLCh* key = qname;
  if (settings.keys == ElementKey::kNamespace) {
    if (*uri == 0 && !defaultNamespace.empty()) {
      uri = defaultNamespace.c_str();
    }
    frame.key.clear();
    if (*uri != 0) frame.key.append(1, u'{').append(uri).append(1, u'}');
    frame.key.append(localname);
    key = frame.key.c_str();
  }
  if (checksContent && !frame.starts.empty() &&
      refusesChild(frame.starts.back().rule, key)) {
    frame.skipping = 1;  // passed over, with everything in it
    return;
  }
  const Element element = ElementAccess::make(
      attrs, qname, uri, localname, frame.stack.size() + 1, frame.locator,
      frame.document.name, frame.stack.top(), owner.productType);
  OwnedProduct product;
  Index::Mark mark;
  if (frame.ids != nullptr) mark = frame.ids->mark();
  const ContentRule* rule = nullptr;
  const bool made = attempt([&] {
    product = makeProduct(key, element);
    // A declared creator sets the rule last, once it has made a product,
    // and it is taken at once, before anything else can fail: a build
    // that the creator started took the rules of its own elements, so
    // none is left for the next element.
    rule = std::exchange(this->declared, nullptr);
    if (product && frame.ids != nullptr) {
      index(attrs, uri, product.get(), element.place());
    }
  });
  if (!made || !product) {
    // The ids of a product that is not made go with it.
    if (frame.ids != nullptr) frame.ids->rollback(mark);
    frame.skipping = 1;  // passed over, with everything in it
    // Under kSkip, a product made null is an unknown element skipped.
    if (made && settings.warnSkipped &&
        settings.unknown == UnknownElements::kSkip) {
      warnSkipped(key, element);
    }
    return;
  }
  Frame::Start start{0, 0, mark, rule};
  if (frame.readers != nullptr) {
    // Line and column in one call, not one each.
    xercesc::ReaderMgr::LastExtEntityInfo at;
    frame.readers->getLastExtEntityInfo(at);
    start.line = at.lineNumber;
    start.column = at.colNumber;
  } else {
    start.line = element.line();
    start.column = element.column();
  }
  frame.starts.push_back(start);
  frame.stack.push(std::move(product));
}

XMLFACTORY_INLINE OwnedProduct BuildCore::makeProduct(const XMLCh* key,
                                                     const Element& element) {
  void* creator = creators.find(key);
  if (creator == nullptr) {
    const UnknownElements unknown = settings.unknown;
    if (unknown == UnknownElements::kFallback && creators.fallback) {
      OwnedProduct product =
          owner.make(creators.fallback.get(), element, *this);
      if (product || element.depth() > 1) return product;
      throw CreateError("Error in Construction",
                        CreateError::Kind::kConstruction);
    }
    if (unknown == UnknownElements::kSkip && element.depth() > 1) return {};
    CreateError error = keyNotFound(key);
    creators.hint(error, key);
    throw error;
  }
  OwnedProduct product = owner.make(creator, element, *this);
  if (!product) {
    throw CreateError("Error in Construction",
                      CreateError::Kind::kConstruction);
  }
  return product;
}

XMLFACTORY_INLINE bool BuildCore::refusesChild(const ContentRule* rule,
                                               const XMLCh* key) {
  if (rule == nullptr || rule->accepts(key) || creators.find(key) == nullptr) {
    return false;
  }
  attempt([&] {
    CreateError error = (Message("Child not allowed. : element=")
                         << oneLine(rule->key()) << " child=" << oneLine(key))
                            .error(CreateError::Kind::kChildNotAllowed);
    ErrorPlace::setHint(error, hintFor(key, rule->keys()));
    throw error;
  });
  return true;
}

XMLFACTORY_INLINE void BuildCore::endElement() {
  Frame& frame = *current;
  if (frame.skipping > 0) {
    --frame.skipping;
    return;
  }
  flushText();
  const Frame::Start start = frame.starts.back();
  frame.starts.pop_back();
  // The product is complete: its errors are placed where it starts.
  const bool finished = attempt([&] {
    try {
      owner.finish(frame.stack.top());
    } catch (CreateError& error) {
      if (error.line() == 0) {
        ErrorPlace::set(error, frame.document.name, start.line, start.column);
      }
      throw;
    }
  });
  if (!finished) {
    // Passed over, as an element whose creator fails: its product goes,
    // with the ids and references made within it.
    if (frame.ids != nullptr) frame.ids->rollback(start.ids);
    if (frame.stack.size() >= 2) frame.stack.pop();
    return;
  }
  if (frame.stack.size() < 2) return;
  OwnedProduct child = frame.stack.pop();
  const bool taken =
      attempt([&] { owner.addChild(frame.stack.top(), std::move(child)); });
  // A child its parent refused is gone, and so are its ids.
  if (!taken && frame.ids != nullptr) frame.ids->rollback(start.ids);
}

XMLFACTORY_INLINE void BuildCore::comment(const XMLCh* chars,
                                          std::size_t length) {
  flushText();
  owner.comment(innermost(), std::u16string_view(chars, length));
}

XMLFACTORY_INLINE void BuildCore::processingInstruction(const XMLCh* target,
                                                        const XMLCh* data) {
  flushText();
  owner.processingInstruction(innermost(), viewOf(target), viewOf(data));
}

XMLFACTORY_INLINE void BuildCore::index(const xercesc::Attributes& attributes,
                                        const XMLCh* uri, void* product,
                                        const Place& place) {
  Frame& frame = *current;
  const auto valueOf = [&](const std::u16string& name) -> const XMLCh* {
    const long at = findAttribute(attributes, viewOf(uri), name);
    return at < 0 ? nullptr : attributes.getValue(static_cast<XMLSize_t>(at));
  };
  for (std::size_t i = 0; i < idNames.size(); ++i) {
    const XMLCh* id = valueOf(idNames[i]);
    if (id == nullptr) continue;
    bool again = false;
    for (std::size_t j = 0; j < i && !again; ++j) {
      const XMLCh* earlier = valueOf(idNames[j]);
      again = earlier != nullptr && std::u16string_view(earlier) == id;
    }
    if (again) continue;
    const IdEntry* first = frame.ids->add(id, product, place, frame.scope);
    if (first == nullptr) continue;
    if (settings.duplicateIds == DuplicateIds::kRefuse) {
      throw duplicateId(id, first->place);
    }
    // The first element keeps the id; this one is built, not indexed.
    CreateError warning = duplicateId(id, first->place);
    ErrorPlace::set(warning, place.document, place.line, place.column);
    keepWarning(std::move(warning));
  }
}

XMLFACTORY_INLINE void BuildCore::warnSkipped(const XMLCh* key,
                                              const Element& element) {
  CreateError warning = (Message("Key not found. : key=") << oneLine(key))
                            .error(CreateError::Kind::kKeyNotFound);
  ErrorPlace::set(warning, current->document.name, element.line(),
                  element.column());
  keepWarning(std::move(warning));
}

}  // namespace detail
}  // namespace xmlfactory
