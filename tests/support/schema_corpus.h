#ifndef TESTS_SUPPORT_SCHEMA_CORPUS_H_
#define TESTS_SUPPORT_SCHEMA_CORPUS_H_

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <xmlfactory/factory_options.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/vocabulary.h>

// Documents generated from a factory's vocabulary, to hold what the factory
// accepts against what a schema written from that vocabulary accepts: for
// each element, valid documents, and documents with one fault each.
namespace schema_corpus {

// A generated document, and what the vocabulary says of it.
struct Document {
  // The element's key and what the document shows.
  std::string name;
  std::string text;
  bool valid = true;
};

// Values of an attribute's type: some that it takes, some that it refuses.
struct Samples {
  std::vector<std::string> valid;
  std::vector<std::string> bad;
};

// The samples of the types written with a pattern, which the generator
// cannot derive from the pattern.
using PatternSamples = std::map<std::string, Samples>;

// The namespace of the foreign attributes that every element takes.
inline constexpr const char* kForeign = "urn:example:foreign";

// The namespace of the prefix xml, which no other prefix may name.
inline const std::string kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// `number`, in decimal digits with an optional '-', plus `delta` (1 or -1).
inline std::string stepped(const std::string& number, int delta) {
  const bool negative = number.front() == '-';
  std::string digits = negative ? number.substr(1) : number;
  if ((delta > 0) != negative) {
    std::size_t at = digits.size();
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[at - 1];
    }
  } else if (digits == "0") {
    return delta > 0 ? "1" : "-1";
  } else {
    std::size_t at = digits.size();
    while (digits[at - 1] == '0') digits[--at] = '9';
    --digits[at - 1];
    if (digits.size() > 1 && digits.front() == '0') digits.erase(0, 1);
  }
  return (negative && digits != "0" ? "-" : "") + digits;
}

// The samples of `type`; those of a pattern come from `patterns`, but for
// integers, which the pattern narrows.
// @throws std::invalid_argument for a pattern that `patterns` lacks.
inline Samples samplesOf(const xmlfactory::SchemaType& type,
                         const PatternSamples& patterns) {
  if (!type.enumeration.empty()) {
    Samples samples{type.enumeration, {"", type.enumeration.front() + "x"}};
    samples.valid.push_back(" " + type.enumeration.front() + "\t");
    std::string upper = type.enumeration.front();
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    if (upper != type.enumeration.front()) samples.bad.push_back(upper);
    return samples;
  }
  if (type.base == "integer") {
    Samples samples{{"0", " 12 ", "+1", "007", "-0"},
                    {"abc", "1.5", "1e3", "", "0x1", "1 2"}};
    // More digits than a number is read with, all but one leading zeros.
    samples.valid.push_back(std::string(800, '0') + "1");
    if (!type.minInclusive.empty()) {
      samples.valid.push_back(type.minInclusive);
      samples.bad.push_back(stepped(type.minInclusive, -1));
    }
    if (!type.maxInclusive.empty()) {
      samples.valid.push_back(type.maxInclusive);
      samples.bad.push_back(stepped(type.maxInclusive, 1));
    }
    // A pattern narrows the integers (no sign for an unsigned type).
    if (!type.pattern.empty()) {
      const std::regex pattern(type.pattern);
      std::vector<std::string> valid;
      for (std::string& each : samples.valid) {
        const std::size_t first = each.find_first_not_of(" \t\r\n");
        const std::size_t last = each.find_last_not_of(" \t\r\n");
        const std::string value = first == std::string::npos
                                      ? ""
                                      : each.substr(first, last - first + 1);
        (std::regex_match(value, pattern) ? valid : samples.bad)
            .push_back(std::move(each));
      }
      samples.valid = std::move(valid);
    }
    return samples;
  }
  if (!type.pattern.empty()) {
    const auto found = patterns.find(type.pattern);
    if (found == patterns.end()) {
      throw std::invalid_argument("no samples for the pattern " + type.pattern);
    }
    return found->second;
  }
  if (type.base == "boolean") {
    return {{"true", "false", "1", "0", " true\t"},
            {"yes", "TRUE", "", "2", "t"}};
  }
  if (type.base == "double" || type.base == "float") {
    Samples samples{{"1.5", "-0", "1e3", "1E-3", ".5", "5.", "+.5", " 2.5 ",
                     "INF", "-INF", "+INF", "NaN", "1e-400"},
                    // Not "1e": xmllint takes it for a double.
                    {"abc", "", "1,5", "1e+", "inf", "nan", "1.5.2", "e3",
                     "- 1", "0x1p3", "1e400"}};
    // A number is read from 800 characters after its sign and leading
    // zeros, and no more.
    samples.valid.push_back("-00.1" + std::string(796, '0') + "1");
    samples.bad.push_back("1." + std::string(798, '0') + "1");
    if (type.base == "float") {
      // Just above the greatest float, to which they round.
      samples.valid.insert(samples.valid.end(),
                           {"3.4028235e38", "3.40282355e38", "-3.40282355e38"});
      samples.bad.insert(samples.bad.end(), {"1e39", "3.4028236e38"});
    }
    return samples;
  }
  return {{"", "some text", "a & b < c \"d\" 'e'", " spaced\t",
           "\xC3\xA9t\xC3\xA9"},
          {}};
}

// Generates the documents of a vocabulary. Each element is the root of its
// documents; the root declares every namespace that the vocabulary uses,
// with prefixes n1, n2..., and the foreign one with the prefix o; the XML
// namespace has its own prefix, xml.
class Generator {
 public:
  Generator(const xmlfactory::Vocabulary& vocabulary, PatternSamples patterns)
      : vocabulary_(vocabulary), patterns_(std::move(patterns)) {
    const bool byNamespace =
        vocabulary.keys() == xmlfactory::ElementKey::kNamespace;
    for (const xmlfactory::ElementDescription& element :
         vocabulary.elements()) {
      if (byNamespace) addNamespace(xmlfactory::toUtf8(element.key));
      for (const xmlfactory::AttributeDescription& attribute :
           element.attributes) {
        addNamespace(xmlfactory::toUtf8(attribute.name));
      }
    }
    int count = 0;
    for (auto& [uri, prefix] : prefixes_) {
      if (uri == kXmlNamespace) {
        prefix = "xml";
        continue;
      }
      prefix = "n" + std::to_string(++count);
      declarations_ += " xmlns:" + prefix + "=\"" + uri + "\"";
    }
    declarations_ += std::string(" xmlns:o=\"") + kForeign + "\"";
  }

  // Every document, for each element in key order: valid ones, then those
  // of each kind of fault.
  std::vector<Document> documents() const {
    std::vector<Document> all;
    for (const Element& element : vocabulary_.elements()) {
      addValid(element, all);
      for (const FaultKind& kind : kFaultKinds) {
        if (element.open && !kind.open) continue;
        for (const auto& [what, root] : (this->*kind.make)(element)) {
          add(all, element, kind.name + (what.empty() ? "" : ": " + what),
              false, root);
        }
      }
    }
    all.push_back({"unknown root",
                   kDeclaration + "<undeclared" + declarations_ + "/>\n",
                   false});
    return all;
  }

 private:
  using Element = xmlfactory::ElementDescription;
  using Attribute = xmlfactory::AttributeDescription;
  // Attributes as written: name and value, not yet escaped.
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  static inline const std::string kDeclaration =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

  // Gives the namespace of `name`, a key or an attribute name in Clark
  // notation, a prefix.
  void addNamespace(const std::string& name) {
    if (name.size() > 1 && name.front() == '{') {
      prefixes_.emplace(name.substr(1, name.find('}') - 1), "");
    }
  }

  // The namespace of the element `key`, or empty.
  std::string namespaceOf(const std::u16string& key) const {
    const std::string name = xmlfactory::toUtf8(key);
    if (vocabulary_.keys() != xmlfactory::ElementKey::kNamespace ||
        name.front() != '{') {
      return "";
    }
    return name.substr(1, name.find('}') - 1);
  }

  // The name of an element or an attribute as a document writes it.
  std::string written(const std::u16string& name) const {
    const std::string text = xmlfactory::toUtf8(name);
    if (text.size() < 2 || text.front() != '{') return text;
    const std::size_t close = text.find('}');
    return prefixes_.at(text.substr(1, close - 1)) + ":" +
           text.substr(close + 1);
  }

  Samples samples(const Attribute& attribute) const {
    return samplesOf(attribute.type, patterns_);
  }

  // The required attributes of `element`, each with its first valid value.
  Attributes required(const Element& element) const {
    Attributes attributes;
    for (const Attribute& attribute : element.attributes) {
      if (attribute.required) {
        attributes.emplace_back(written(attribute.name),
                                samples(attribute).valid.front());
      }
    }
    return attributes;
  }

  // Every attribute of `element`, each with its second valid value (a
  // plain one, where the first is the least).
  Attributes every(const Element& element) const {
    Attributes attributes;
    for (const Attribute& attribute : element.attributes) {
      const std::vector<std::string> values = samples(attribute).valid;
      attributes.emplace_back(
          written(attribute.name),
          values[std::min<std::size_t>(1, values.size() - 1)]);
    }
    return attributes;
  }

  // `attributes` with `name` set to `value`, or left out for no value.
  static Attributes with(Attributes attributes, const std::string& name,
                         const std::string* value) {
    const auto at =
        std::find_if(attributes.begin(), attributes.end(),
                     [&name](const auto& each) { return each.first == name; });
    if (at != attributes.end()) attributes.erase(at);
    if (value != nullptr) attributes.emplace_back(name, *value);
    return attributes;
  }

  static std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\t':
          out += "&#9;";
          break;
        case '\n':
          out += "&#10;";
          break;
        default:
          out += c;
      }
    }
    return out;
  }

  // The element `element` with `attributes` (each after `gap`) and
  // `content`; a root declares the namespaces.
  std::string tag(const Element& element, const Attributes& attributes,
                  const std::string& content, bool root = true,
                  const std::string& gap = " ") const {
    const std::string name = written(element.key);
    std::string text = "<" + name + (root ? declarations_ : "");
    for (const auto& [attribute, value] : attributes) {
      text += gap + attribute + "=\"" + escaped(value) + "\"";
    }
    if (content.empty()) return text + "/>";
    return text + ">" + content + "</" + name + ">";
  }

  // A child in `element`'s documents: with its required attributes, and
  // text where it takes text; an open one with an undeclared attribute.
  std::string child(const Element& element) const {
    Attributes attributes = required(element);
    if (element.open) attributes.emplace_back("undeclared", "1");
    return tag(element, attributes, element.text ? "child text" : "", false);
  }

  // The elements whose keys `element` takes as children.
  std::vector<const Element*> childrenOf(const Element& element) const {
    std::vector<const Element*> children;
    for (const Element& each : vocabulary_.elements()) {
      if (element.accepts(each.key)) children.push_back(&each);
    }
    return children;
  }

  // `value` quoted, a long one cut short.
  static std::string shown(const std::string& value) {
    if (value.size() <= 24) return "\"" + value + "\"";
    return "\"" + value.substr(0, 4) + "...\" (" +
           std::to_string(value.size()) + " characters)";
  }

  static void add(std::vector<Document>& all, const Element& element,
                  const std::string& what, bool valid,
                  const std::string& root) {
    all.push_back({xmlfactory::toUtf8(element.key) + ": " + what,
                   kDeclaration + root + "\n", valid});
  }

  void addValid(const Element& element, std::vector<Document>& all) const {
    const Attributes minimal = required(element);
    const std::vector<const Element*> children = childrenOf(element);
    add(all, element, "required attributes only", true,
        tag(element, minimal, ""));
    add(all, element, "every attribute", true,
        tag(element, every(element), "", true, "\n\t "));
    Attributes foreign = minimal;
    // xml:lang is in the namespace of an element in the XML namespace.
    if (namespaceOf(element.key) != kXmlNamespace) {
      foreign.emplace_back("xml:lang", "en");
    }
    foreign.emplace_back("o:note", "foreign");
    add(all, element, "foreign attributes", true, tag(element, foreign, ""));
    // Each child twice, in both orders, with text where it is taken, and
    // whitespace, a comment and a processing instruction between them.
    const std::string words = element.text ? "some &amp; text" : "";
    std::string content = "\n  " + words + "<!-- comment --><?pi data?>";
    for (const Element* each : children) content += child(*each) + "\n  ";
    for (auto at = children.rbegin(); at != children.rend(); ++at) {
      content += words + child(**at) + "\n\t";
    }
    add(all, element, "all content", true,
        tag(element, minimal, content + words + "\n") + "\n");
    add(all, element, "whitespace content", true,
        tag(element, minimal, " \n\t\r\n"));
    if (element.text || element.open) {
      add(all, element, "text", true,
          tag(element, minimal, "text &#65; <![CDATA[<more>]]>"));
    }
    for (const Element* each : children) {
      add(all, element, "child " + xmlfactory::toUtf8(each->key), true,
          tag(element, minimal, child(*each)));
    }
    // The factory takes an attribute in the element's namespace for one in
    // none.
    const std::string uri = namespaceOf(element.key);
    for (const auto& [name, value] : minimal) {
      if (uri.empty() || name.find(':') != std::string::npos) continue;
      add(all, element, name + " in the element's namespace", true,
          tag(element,
              with(with(minimal, name, nullptr), prefixes_.at(uri) + ":" + name,
                   &value),
              ""));
      break;
    }
    for (const Attribute& attribute : element.attributes) {
      const std::vector<std::string> values = samples(attribute).valid;
      for (std::size_t i = attribute.required ? 1 : 0; i < values.size(); ++i) {
        add(all, element, written(attribute.name) + "=" + shown(values[i]),
            true,
            tag(element, with(minimal, written(attribute.name), &values[i]),
                ""));
      }
    }
  }

  // Documents with one fault each: what each shows, and its root.
  using Faults = std::vector<std::pair<std::string, std::string>>;

  Faults unknownAttributes(const Element& element) const {
    const std::string one = "1";
    Faults faults{
        {"", tag(element, with(required(element), "undeclared", &one), "")}};
    const std::string uri = namespaceOf(element.key);
    if (!uri.empty()) {
      faults.emplace_back(
          "in its namespace",
          tag(element,
              with(required(element), prefixes_.at(uri) + ":undeclared", &one),
              ""));
    }
    return faults;
  }

  Faults missingAttributes(const Element& element) const {
    Faults faults;
    for (const Attribute& attribute : element.attributes) {
      if (!attribute.required) continue;
      const std::string name = written(attribute.name);
      faults.emplace_back(
          name, tag(element, with(required(element), name, nullptr), ""));
    }
    return faults;
  }

  Faults badValues(const Element& element) const {
    Faults faults;
    for (const Attribute& attribute : element.attributes) {
      const std::string name = written(attribute.name);
      for (const std::string& value : samples(attribute).bad) {
        faults.emplace_back(
            name + "=" + shown(value),
            tag(element, with(required(element), name, &value), ""));
      }
    }
    return faults;
  }

  Faults childrenNotAllowed(const Element& element) const {
    Faults faults;
    for (const Element& other : vocabulary_.elements()) {
      if (!element.accepts(other.key)) {
        faults.emplace_back(
            xmlfactory::toUtf8(other.key),
            tag(element, required(element), "\n  " + child(other) + "\n"));
      }
    }
    return faults;
  }

  Faults childrenWithFaults(const Element& element) const {
    const std::string one = "1";
    Faults faults;
    for (const Element* each : childrenOf(element)) {
      if (each->open) continue;
      faults.emplace_back(
          xmlfactory::toUtf8(each->key),
          tag(element, required(element),
              tag(*each, with(required(*each), "undeclared", &one), "",
                  false)));
    }
    return faults;
  }

  Faults textNotAllowed(const Element& element) const {
    if (element.text) return {};
    const Attributes minimal = required(element);
    Faults faults{{"", tag(element, minimal, " text ")},
                  {"CDATA", tag(element, minimal, "<![CDATA[text]]>")},
                  {"a character reference", tag(element, minimal, "&#65;")}};
    const std::vector<const Element*> children = childrenOf(element);
    if (!children.empty()) {
      faults.emplace_back(
          "after a child",
          tag(element, minimal, child(*children.front()) + "text"));
    }
    return faults;
  }

  Faults unknownChildren(const Element& element) const {
    Faults faults{{"", tag(element, required(element), "<undeclared/>")}};
    const std::string uri = namespaceOf(element.key);
    if (!uri.empty()) {
      faults.emplace_back("in its namespace",
                          tag(element, required(element),
                              "<" + prefixes_.at(uri) + ":undeclared/>"));
    }
    return faults;
  }

  // A kind of fault: its name, its documents for an element, and whether
  // an open element has them too.
  struct FaultKind {
    std::string name;
    Faults (Generator::*make)(const Element&) const;
    bool open;
  };
  static inline const FaultKind kFaultKinds[] = {
      {"unknown attribute", &Generator::unknownAttributes, false},
      {"missing attribute", &Generator::missingAttributes, false},
      {"bad value", &Generator::badValues, false},
      {"child not allowed", &Generator::childrenNotAllowed, false},
      {"child with a fault", &Generator::childrenWithFaults, false},
      {"text not allowed", &Generator::textNotAllowed, false},
      {"unknown child", &Generator::unknownChildren, true},
  };

  const xmlfactory::Vocabulary& vocabulary_;
  PatternSamples patterns_;
  // The prefix of each namespace, by URI.
  std::map<std::string, std::string> prefixes_;
  // The namespace declarations of a root.
  std::string declarations_;
};

}  // namespace schema_corpus

#endif  // TESTS_SUPPORT_SCHEMA_CORPUS_H_
