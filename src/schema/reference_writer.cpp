// The Markdown reference page of a vocabulary.
#include <xmlfactory/src/schema/xml_out.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/reference_writer.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/value_reader.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {

namespace detail {
namespace reference {

// `text` as a Markdown code span, its fence longer than any run of
// backticks in it, padded where a backtick would touch the fence or a space
// at each end would be taken away.
inline std::string code(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(longest + 1, '`');
  // A span of spaces alone keeps them all; another loses one at each end.
  const bool spaces = text.find_first_not_of(' ') == text.npos;
  const bool pad =
      !text.empty() && (text.front() == '`' || text.back() == '`' ||
                        (text.front() == ' ' && text.back() == ' ' && !spaces));
  const std::string space = pad ? " " : "";
  return fence + space + std::string(text) + space + fence;
}

// `text` made fit for a table cell: a pipe escaped, each line break (CR,
// LF or CRLF) written as `<br>`.
inline std::string cell(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '|') {
      out += "\\|";
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "<br>";
    } else {
      out += c;
    }
  }
  return out;
}

// The namespace of a key or name written `{uri}local`, or nothing.
inline std::u16string_view namespaceOf(std::u16string_view name) {
  if (name.empty() || name.front() != u'{') return {};
  return name.substr(1, name.find(u'}') - 1);
}

// The local part of a key or name written `{uri}local`, or the name itself.
inline std::u16string_view localOf(std::u16string_view name) {
  // Without a brace, npos + 1 is 0: the whole name.
  return name.substr(name.find(u'}') + 1);
}

// `name` as people read it: its local part in code, followed by its
// namespace unless that is `home`'s, the namespace of the element it
// appears in.
inline std::string readable(std::u16string_view name,
                            std::u16string_view home) {
  std::string out = code(toUtf8(localOf(name)));
  const std::u16string_view uri = namespaceOf(name);
  if (uri == home) return out;
  if (!uri.empty()) return out + " (namespace " + code(toUtf8(uri)) + ")";
  return out + " (no namespace)";
}

// The values of `values`, each in code, separated by commas.
inline std::string codes(const std::vector<std::string>& values) {
  std::string out;
  for (const std::string& value : values) {
    if (!out.empty()) out += ", ";
    out += code(value);
  }
  return out;
}

// Whether the range of `type`, a float or a double, is all the finite
// values of its base type, which people need not be told.
inline bool wholeRange(const SchemaType& type) {
  const SchemaType base = type.base == "float"
                              ? ValueReader<float>::schemaType()
                              : ValueReader<double>::schemaType();
  return type.minInclusive == base.minInclusive &&
         type.maxInclusive == base.maxInclusive;
}

// The values of `type`, written for people.
inline std::string typeText(const SchemaType& type) {
  const bool number = type.base == "double" || type.base == "float";
  // The number of a finite type, written in digits alone.
  const bool finite =
      number &&
      type.pattern == ValueReader<Finite<double>>::schemaType().pattern;
  std::string out;
  std::vector<std::string> also;
  if (!type.enumeration.empty()) {
    out = "one of " + codes(type.enumeration);
  } else {
    out = finite ? "finite " + type.base : type.base;
    // An unsigned integer's pattern only keeps out "-0": its range says
    // the rest.
    const bool unsignedPattern =
        type.base == "integer" &&
        type.pattern == ValueReader<unsigned>::schemaType().pattern;
    if (number && wholeRange(type)) {
      // Said by the type's name alone.
    } else if (!type.minInclusive.empty() && !type.maxInclusive.empty()) {
      out += " from " + type.minInclusive + " to " + type.maxInclusive;
    } else if (!type.minInclusive.empty()) {
      out += " from " + type.minInclusive;
    } else if (!type.maxInclusive.empty()) {
      out += " up to " + type.maxInclusive;
    }
    if (!type.pattern.empty() && !finite && !unsignedPattern) {
      out += " matching " + code(type.pattern);
    }
  }
  // XML Schema's infinities and not-a-number, "+INF" being a way of
  // writing INF, are named once.
  bool special = false;
  for (const std::string& value : type.alsoAllowed) {
    if (number && (value == "INF" || value == "+INF" || value == "-INF" ||
                   value == "NaN")) {
      special = true;
    } else {
      also.push_back(value);
    }
  }
  if (special) out += " (or INF, -INF, NaN)";
  if (!also.empty()) out += ", or " + codes(also);
  return out;
}

// Whether or how `attribute` may be left out.
inline std::string useText(const AttributeDescription& attribute) {
  if (attribute.required) return "required";
  if (attribute.defaultValue.empty()) return "default empty";
  return "default " + code(toUtf8(attribute.defaultValue));
}

// The table of the attributes of `element`.
inline std::string attributesText(const ElementDescription& element) {
  if (element.attributes.empty()) return "Attributes: none.";
  std::string out =
      "| Attribute | Type | Required or default | Description |\n"
      "| --- | --- | --- | --- |";
  for (const AttributeDescription& attribute : element.attributes) {
    // An attribute's name is in no namespace unless it says one.
    out += "\n| " + cell(readable(attribute.name, {})) + " | " +
           cell(typeText(attribute.type)) + " | " + cell(useText(attribute)) +
           " | " + cell(attribute.description) + " |";
  }
  return out;
}

// The children that `element` takes.
inline std::string childrenText(const ElementDescription& element) {
  if (element.anyChild) return "Children: any element.";
  if (element.children.empty() && element.groups.empty()) {
    return "Children: none.";
  }
  const std::u16string_view home = namespaceOf(element.key);
  std::string out = "Children:\n";
  for (const std::u16string& key : element.children) {
    out += "\n- " + readable(key, home);
  }
  for (const KeyGroup& group : element.groups) {
    out += "\n- group " + code(toUtf8(group.name)) + ":";
    for (std::size_t i = 0; i < group.keys.size(); ++i) {
      out += (i == 0 ? " " : ", ") + readable(group.keys[i], home);
    }
    out += ".";
    if (!group.description.empty()) out += " " + group.description;
  }
  return out;
}

}  // namespace reference
}  // namespace detail

XMLFACTORY_INLINE std::string writeReference(const Vocabulary& vocabulary) {
  namespace ref = detail::reference;
  std::vector<std::string> blocks;
  for (const ElementDescription& element : vocabulary.elements()) {
    std::string heading = "## " + ref::code(toUtf8(ref::localOf(element.key)));
    const std::u16string_view uri = ref::namespaceOf(element.key);
    if (!uri.empty()) heading += " (namespace " + ref::code(toUtf8(uri)) + ")";
    blocks.push_back(heading);
    if (!element.description.empty()) blocks.push_back(element.description);
    if (element.open) {
      blocks.emplace_back("Open: it takes any attribute, text and child.");
      continue;
    }
    blocks.push_back(ref::attributesText(element));
    blocks.emplace_back(element.text ? "Text: allowed."
                                     : "Text: whitespace only.");
    blocks.push_back(ref::childrenText(element));
  }
  std::string page;
  for (const std::string& block : blocks) {
    if (!page.empty()) page += "\n\n";
    page += block;
  }
  if (!page.empty()) page += "\n";
  // Descriptions are the caller's bytes: what is no UTF-8, and control
  // characters but line ends and tabs, become U+FFFD.
  std::string out;
  for (std::size_t at = 0; at < page.size();) {
    const char32_t c = detail::nextCodePoint(page, at);
    const bool control = c < 0x20 && c != '\n' && c != '\t';
    detail::appendUtf8(out, control || c == 0x7F ? 0xFFFD : c);
  }
  return out;
}

}  // namespace xmlfactory
