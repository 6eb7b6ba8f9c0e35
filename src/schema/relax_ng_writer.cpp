// The RELAX NG grammar of a vocabulary.
#include <xmlfactory/src/schema/schema_names.h>
#include <xmlfactory/src/schema/xml_out.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/relax_ng_writer.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {

namespace detail {

// Writes a RELAX NG grammar for a vocabulary.
class RelaxNgWriter {
 public:
  explicit RelaxNgWriter(const Vocabulary& vocabulary)
      : vocabulary_(vocabulary) {
    for (const ElementDescription& element : vocabulary.elements()) {
      names_.push_back(
          schemaNameOf(element.key, vocabulary.keys(), "writeRelaxNg"));
      checkAttributeNames(element, "writeRelaxNg");
      defines_.push_back(unique_.take(names_.back().local));
      anyElement_ = anyElement_ || element.open || element.anyChild;
    }
    for (const KeyGroup& group : vocabulary.groups()) {
      if (!knownKeys(vocabulary, group.keys).empty()) {
        groups_[group.name] = unique_.take(u"group." + group.name);
      }
    }
    if (anyElement_) anyDefine_ = unique_.take(u"anyElement");
  }

  std::string write() {
    out_.open(
        "grammar",
        {{"xmlns", "http://relaxng.org/ns/structure/1.0"},
         {"xmlns:a", "http://relaxng.org/ns/compatibility/annotations/1.0"},
         {"datatypeLibrary", "http://www.w3.org/2001/XMLSchema-datatypes"}});
    out_.open("start");
    writeEveryElement();
    out_.close();
    if (anyElement_) {
      out_.open("define", {{"name", anyDefine_}});
      writeEveryElement();
      out_.close();
    }
    const std::vector<ElementDescription>& elements = vocabulary_.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      writeElement(elements[i], names_[i], defines_[i]);
    }
    for (const KeyGroup& group : vocabulary_.groups()) {
      const auto define = groups_.find(group.name);
      if (define == groups_.end()) continue;
      out_.open("define", {{"name", define->second}});
      documentation(group.description);
      out_.open("choice");
      for (const std::u16string& key : knownKeys(vocabulary_, group.keys)) {
        out_.empty("ref", {{"name", defineOf(key)}});
      }
      out_.close();
      out_.close();
    }
    return out_.finish();
  }

 private:
  // The name of the define of the element `key`, one of the vocabulary's.
  const std::string& defineOf(const std::u16string& key) const {
    const ElementDescription* element = vocabulary_.find(key);
    return defines_[static_cast<std::size_t>(element -
                                             vocabulary_.elements().data())];
  }

  void documentation(const std::string& text) {
    if (!text.empty()) out_.text("a:documentation", text);
  }

  void writeEveryElement() {
    if (defines_.empty()) {
      out_.empty("notAllowed");
      return;
    }
    out_.open("choice");
    for (const std::string& define : defines_) {
      out_.empty("ref", {{"name", define}});
    }
    out_.close();
  }

  void writeElement(const ElementDescription& element, const SchemaName& name,
                    const std::string& define) {
    out_.open("define", {{"name", define}});
    XmlOut::Attributes attributes{{"name", toUtf8(name.local)}};
    if (!name.uri.empty()) attributes.emplace_back("ns", toUtf8(name.uri));
    out_.open("element", attributes);
    documentation(element.description);
    if (element.open) {
      // Any attribute, any text and any element of the vocabulary.
      out_.open("zeroOrMore");
      out_.open("attribute");
      out_.empty("anyName");
      out_.close();
      out_.close();
      out_.open("mixed");
      out_.open("zeroOrMore");
      out_.empty("ref", {{"name", anyDefine_}});
      out_.close();
      out_.close();
    } else {
      writeAttributes(element, name.uri);
      writeContent(element);
    }
    out_.close();
    out_.close();
  }

  // The declared attributes, then every attribute in another namespace
  // than the element's but those declared.
  void writeAttributes(const ElementDescription& element,
                       const std::u16string& uri) {
    std::vector<std::pair<std::u16string, std::u16string>> elsewhere;
    for (const AttributeDescription& attribute : element.attributes) {
      const AttributeName name(attribute.name);
      if (!attribute.required) out_.open("optional");
      if (alsoInElementsNamespace(element, uri, name)) {
        // The factory reads `local` from an attribute in no namespace, or,
        // where there is none, from one of the element's namespace, which
        // it takes untyped beside the other.
        out_.open("choice");
        out_.open("group");
        writeAttribute(attribute, name.local, {});
        out_.open("optional");
        out_.open("attribute",
                  {{"name", toUtf8(name.local)}, {"ns", toUtf8(uri)}});
        out_.empty("text");
        out_.close();
        out_.close();
        out_.close();
        writeAttribute(attribute, name.local, uri, false);
        out_.close();
      } else {
        writeAttribute(attribute, name.local, name.uri);
        if (!name.uri.empty() && name.uri != uri) {
          elsewhere.emplace_back(name.uri, name.local);
        }
      }
      if (!attribute.required) out_.close();
    }
    out_.open("zeroOrMore");
    out_.open("attribute");
    out_.open("anyName");
    out_.open("except");
    out_.empty("nsName", {{"ns", ""}});
    if (!uri.empty()) out_.empty("nsName", {{"ns", toUtf8(uri)}});
    for (const auto& [each, local] : elsewhere) {
      out_.text("name", toUtf8(local), {{"ns", toUtf8(each)}});
    }
    out_.close();
    out_.close();
    out_.close();
    out_.close();
  }

  // Writes `attribute` as `local` of the namespace `uri`, with its
  // default and description unless `described` is false.
  void writeAttribute(const AttributeDescription& attribute,
                      std::u16string_view local, std::u16string_view uri,
                      bool described = true) {
    XmlOut::Attributes attributes{{"name", toUtf8(local)}};
    if (!uri.empty()) attributes.emplace_back("ns", toUtf8(uri));
    if (!attribute.required && described) {
      attributes.emplace_back("a:defaultValue", toUtf8(attribute.defaultValue));
    }
    out_.open("attribute", attributes);
    if (described) documentation(attribute.description);
    writeType(attribute.type);
    out_.close();
  }

  void writeType(const SchemaType& type) {
    const bool choice = !type.enumeration.empty() || !type.alsoAllowed.empty();
    if (choice) out_.open("choice");
    if (!type.enumeration.empty()) {
      for (const std::string& value : type.enumeration) {
        out_.text("value", value, {{"type", type.base}});
      }
    } else {
      XmlOut::Attributes data{{"type", type.base}};
      // libxml2 takes "1e" for a number: the pattern of XML Schema's
      // lexical space of a double refuses it.
      std::string pattern = type.pattern;
      if (pattern.empty() && (type.base == "double" || type.base == "float")) {
        pattern =
            "(\\+|-)?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([Ee](\\+|-)?[0-9]+)?"
            "|-?INF|NaN";
      }
      // libxml2 matches a pattern against the value before collapsing its
      // whitespace; allowing whitespace around changes nothing for a value
      // that is collapsed first.
      const auto spaced = [&type](const std::string& each) {
        return each.empty() || type.base == "string"
                   ? each
                   : "[ \\t\\n\\r]*(" + each + ")[ \\t\\n\\r]*";
      };
      pattern = spaced(pattern);
      // Patterns of one data are all matched.
      const std::string length =
          type.longestNumber == 0
              ? ""
              : spaced(numberLengthPattern(type.longestNumber));
      if (type.minInclusive.empty() && type.maxInclusive.empty() &&
          pattern.empty() && length.empty()) {
        out_.empty("data", data);
      } else {
        out_.open("data", data);
        param("minInclusive", type.minInclusive);
        param("maxInclusive", type.maxInclusive);
        param("pattern", pattern);
        param("pattern", length);
        out_.close();
      }
    }
    for (const std::string& value : type.alsoAllowed) {
      out_.text("value", value, {{"type", "token"}});
    }
    if (choice) out_.close();
  }

  void param(const char* name, const std::string& value) {
    if (!value.empty()) out_.text("param", value, {{"name", name}});
  }

  // Whitespace, and the text and children that the element takes.
  void writeContent(const ElementDescription& element) {
    std::vector<std::string> refs;
    if (element.anyChild) {
      refs.push_back(anyDefine_);
    } else {
      for (const std::u16string& key :
           knownKeys(vocabulary_, element.children)) {
        refs.push_back(defineOf(key));
      }
      std::vector<std::u16string> names;
      for (const KeyGroup& group : element.groups) names.push_back(group.name);
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
      for (const std::u16string& each : names) {
        const auto define = groups_.find(each);
        if (define != groups_.end()) refs.push_back(define->second);
      }
    }
    if (refs.empty()) {
      // Whitespace alone matches <empty/> too.
      out_.empty(element.text ? "text" : "empty");
      return;
    }
    if (element.text) out_.open("mixed");
    out_.open("zeroOrMore");
    if (refs.size() > 1) out_.open("choice");
    for (const std::string& ref : refs) out_.empty("ref", {{"name", ref}});
    if (refs.size() > 1) out_.close();
    out_.close();
    if (element.text) out_.close();
  }

  const Vocabulary& vocabulary_;
  std::vector<SchemaName> names_;
  // The define of each element, in the vocabulary's order.
  std::vector<std::string> defines_;
  // The define of each group that takes an element of the vocabulary.
  std::map<std::u16string, std::string> groups_;
  // Whether an element takes every element, which the define `anyDefine_`
  // then does.
  bool anyElement_ = false;
  std::string anyDefine_;
  UniqueNames unique_;
  XmlOut out_;
};

}  // namespace detail

XMLFACTORY_INLINE std::string writeRelaxNg(const Vocabulary& vocabulary) {
  return detail::RelaxNgWriter(vocabulary).write();
}

}  // namespace xmlfactory
