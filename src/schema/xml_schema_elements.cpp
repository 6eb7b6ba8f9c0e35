// The elements and attributes that the XML Schema files of a vocabulary
// declare.
#include <xmlfactory/src/schema/schema_names.h>
#include <xmlfactory/src/schema/simple_types.h>
#include <xmlfactory/src/schema/xml_out.h>
#include <xmlfactory/src/schema/xml_schema_writer.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// Writes the declaration of an element with its attributes, and the global attributes that such
// declarations refer to. writeElement takes the children from contents_ and the name from names_,
// both by the element's index in the vocabulary, then calls writeAttributes inside the complex
// type and writeKeys after it. An attribute in the element's own namespace is written there as a
// reference, which the declarations of writeGlobalAttributes for that namespace resolve. Each open
// needs its close in the same method, since XmlOut ends whichever element was started last.
XMLFACTORY_INLINE void XmlSchemaWriter::documentation(XmlOut& out,
                                                      const std::string& text) {
  if (text.empty()) return;
  out.open("xs:annotation");
  out.text("xs:documentation", text);
  out.close();
}

XMLFACTORY_INLINE void XmlSchemaWriter::writeElement(
    XmlOut& out, const ElementDescription& element, std::size_t index) {
  const Content& content = contents_[index];
  out.open("xs:element", {{"name", toUtf8(names_[index].local)}});
  documentation(out, element.description);
  // With no child to take, the type has simple content, which can still carry attributes.
  const bool simple =
      !content.any && content.keys.empty() && content.groups.empty();
  if (simple) {
    // Text, or whitespace alone.
    out.open("xs:complexType");
    out.open("xs:simpleContent");
    // writeFile declares the whitespace type in this namespace under the same condition: no child
    // and no text.
    out.open("xs:extension",
             {{"base", element.text ? "xs:string"
                                    : qName(names_[index].uri, "whitespace")}});
  } else {
    XmlOut::Attributes mixed;
    if (element.text || element.open) mixed.emplace_back("mixed", "true");
    out.open("xs:complexType", mixed);
    // Repeated without limit, the choice takes its children in any order and number: for a and b,
    // both "b a b" and nothing at all are valid.
    out.open("xs:choice", {{"minOccurs", "0"}, {"maxOccurs", "unbounded"}});
    if (content.any) {
      out.empty("xs:any",
                {{"namespace", "##any"}, {"processContents", "strict"}});
    }
    for (const std::u16string& key : content.keys) {
      out.empty("xs:element", {{"ref", refOf(key)}});
    }
    for (const std::u16string& group : content.groups) {
      out.empty("xs:group",
                {{"ref", qName(names_[index].uri, groups_.at(group).name)}});
    }
    out.close();
  }
  // An open element takes every attribute unchecked, so its described attributes are not declared,
  // and no keys are written for it below.
  if (element.open) {
    out.empty("xs:anyAttribute",
              {{"namespace", "##any"}, {"processContents", "skip"}});
  } else {
    writeAttributes(out, element, names_[index].uri);
  }
  // Ends the extension and the simple content; the other branch has ended its choice already. Both
  // then have only the complex type left to end.
  if (simple) {
    out.close();
    out.close();
  }
  out.close();
  // XML Schema wants identity constraints after the type, directly in the element.
  if (!element.open) writeKeys(out, element, names_[index]);
  out.close();
}

XMLFACTORY_INLINE void XmlSchemaWriter::writeAttributes(
    XmlOut& out, const ElementDescription& element,
    const std::u16string& uri) const {
  for (const AttributeDescription& attribute : element.attributes) {
    const AttributeName name(attribute.name);
    // One read from the element's namespace too may be in either: a key
    // asks for one of them where it is required.
    const bool either = alsoInElementsNamespace(element, uri, name);
    XmlOut::Attributes attributes;
    if (name.uri.empty()) {
      attributes.emplace_back("name", toUtf8(name.local));
    } else if (name.uri == uri) {
      attributes.emplace_back("ref", qName(uri, toUtf8(name.local)));
    } else {
      // Declared where its namespace is, it would be one declaration for
      // every element; the wildcard takes it instead.
      out.comment(toUtf8(attribute.name) +
                  ": another namespace's, taken untyped by the wildcard");
      continue;
    }
    // XML Schema lets no attribute have a default and be required. One that is required but may be
    // in either namespace gets neither here, as each of its two declarations must stay optional;
    // writeKeys demands it instead.
    if (!attribute.required) {
      attributes.emplace_back("default", toUtf8(attribute.defaultValue));
    } else if (!either) {
      attributes.emplace_back("use", "required");
    }
    // A reference takes the type of the declaration it refers to.
    const std::string builtIn = builtInOf(attribute.type);
    // Only an attribute in no namespace whose type has no built-in name needs a simple type nested
    // in its declaration.
    const bool ownType = name.uri.empty() && builtIn.empty();
    if (name.uri.empty() && !builtIn.empty()) {
      attributes.emplace_back("type", builtIn);
    }
    if (!ownType && attribute.description.empty()) {
      out.empty("xs:attribute", attributes);
    } else {
      out.open("xs:attribute", attributes);
      documentation(out, attribute.description);
      if (ownType) writeSimpleType(out, attribute.type);
      out.close();
    }
    // The second place the attribute may be in. It carries no default, or a validator would supply
    // the value twice.
    if (either) {
      out.empty("xs:attribute", {{"ref", qName(uri, toUtf8(name.local))}});
    }
  }
  // "##other" covers neither the target namespace nor no namespace, so an undeclared attribute in
  // either of these is still refused.
  out.empty("xs:anyAttribute",
            {{"namespace", "##other"}, {"processContents", "skip"}});
}

XMLFACTORY_INLINE void XmlSchemaWriter::writeKeys(
    XmlOut& out, const ElementDescription& element, const SchemaName& name) {
  const std::u16string& uri = name.uri;
  for (const AttributeDescription& attribute : element.attributes) {
    const AttributeName each(attribute.name);
    if (!attribute.required || !alsoInElementsNamespace(element, uri, each)) {
      continue;
    }
    const std::string local = toUtf8(each.local);
    // Key names must be unique within a schema, so element and attribute names are joined, as in
    // "item.id", and keys_ keeps count across elements.
    out.open("xs:key",
             {{"name", keys_.take(name.local + u"." + attribute.name)}});
    out.empty("xs:selector", {{"xpath", "."}});
    // The selector picks the element itself. A key's field must yield exactly one node, so for id
    // the path "@id|@ns2:id" fails when both attributes are there and when neither is.
    out.empty("xs:field", {{"xpath", "@" + local + "|@" + qName(uri, local)}});
    out.close();
  }
}

// Only names and types are declared here; defaults and "required" stay with each element's
// reference, where they may differ. For the empty namespace nothing is written.
XMLFACTORY_INLINE void XmlSchemaWriter::writeGlobalAttributes(
    XmlOut& out, const std::u16string& uri) const {
  for (const auto& [local, type] : globalAttributes(uri)) {
    XmlOut::Attributes attributes{{"name", toUtf8(local)}};
    if (!type) {
      out.comment("declared with different types: any value");
      out.empty("xs:attribute", attributes);
    } else if (!builtInOf(*type).empty()) {
      attributes.emplace_back("type", builtInOf(*type));
      out.empty("xs:attribute", attributes);
    } else {
      out.open("xs:attribute", attributes);
      writeSimpleType(out, *type);
      out.close();
    }
  }
}

XMLFACTORY_INLINE std::map<std::u16string, std::optional<SchemaType>>
XmlSchemaWriter::globalAttributes(const std::u16string& uri) const {
  std::map<std::u16string, std::optional<SchemaType>> found;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (uri.empty() || names_[i].uri != uri) continue;
    for (const AttributeDescription& attribute :
         vocabulary_.elements()[i].attributes) {
      const AttributeName name(attribute.name);
      if (name.uri != uri &&
          !alsoInElementsNamespace(vocabulary_.elements()[i], uri, name)) {
        continue;
      }
      const auto [at, added] =
          found.emplace(std::u16string(name.local), attribute.type);
      // The first type found stays until another differs, which clears it for good: with types A,
      // B, A the second clears it, and the third finds the entry present but empty and leaves it
      // so.
      if (!added && at->second && !sameType(*at->second, attribute.type)) {
        at->second.reset();
      }
    }
  }
  return found;
}

}  // namespace detail
}  // namespace xmlfactory
