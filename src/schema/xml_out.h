#ifndef XMLFACTORY_SRC_SCHEMA_XML_OUT_H_
#define XMLFACTORY_SRC_SCHEMA_XML_OUT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xmlfactory {
namespace detail {

// Appends the code point `c` to `out` in UTF-8.
inline void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads the code point of the UTF-8 sequence at `at` in `text` and moves
// `at` past it; a byte that starts no valid sequence (overlong, a surrogate,
// beyond U+10FFFF, or cut short) reads as U+FFFD, alone.
inline char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  }
  bool valid = length > 0 && at + length <= text.size();
  for (std::size_t i = 1; valid && i < length; ++i) {
    valid = (byte(at + i) & 0xC0) == 0x80;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  valid = valid && c >= least && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
  at += valid ? length : 1;
  return valid ? c : 0xFFFD;
}

// Whether XML 1.0 lets a document hold the character `c`.
constexpr bool isXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends the UTF-8 `text` to `out` escaped for XML: as character data, or
// as an attribute value when `attribute`, where tabs and line ends are
// written as references so that they survive the value's normalisation.
// Bytes that are no UTF-8, and characters that XML 1.0 forbids, are written
// as U+FFFD.
inline void appendEscaped(std::string& out, std::string_view text,
                          bool attribute) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = nextCodePoint(text, at);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\t':
        out += attribute ? "&#9;" : "\t";
        break;
      case '\n':
        out += attribute ? "&#10;" : "\n";
        break;
      default:
        appendUtf8(out, isXmlChar(c) ? c : 0xFFFD);
    }
  }
}

// Writes an XML document in UTF-8, an element to a line, indented by two
// spaces for each level.
class XmlOut {
 public:
  // Attribute names with their values, unescaped, in the order written.
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  XmlOut() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

  // Starts the element `name`, which `close` ends.
  void open(std::string_view name, const Attributes& attributes = {}) {
    start(name, attributes);
    out_ += ">\n";
    open_.emplace_back(name);
  }

  // Ends the element started last.
  void close() {
    const std::string name = std::move(open_.back());
    open_.pop_back();
    indent();
    out_ += "</" + name + ">\n";
  }

  // Writes the element `name` with no content.
  void empty(std::string_view name, const Attributes& attributes = {}) {
    start(name, attributes);
    out_ += "/>\n";
  }

  // Writes the element `name` holding the UTF-8 `text` alone.
  void text(std::string_view name, std::string_view text,
            const Attributes& attributes = {}) {
    start(name, attributes);
    out_ += '>';
    appendEscaped(out_, text, false);
    out_ += "</";
    out_ += name;
    out_ += ">\n";
  }

  // Writes a comment saying `text`, with no "--" in it.
  void comment(std::string_view text) {
    indent();
    std::string body;
    appendEscaped(body, text, false);
    out_ += "<!-- ";
    for (const char c : body) {
      if (c == '-' && !out_.empty() && out_.back() == '-') out_ += ' ';
      out_ += c;
    }
    out_ += " -->\n";
  }

  // Returns the document, every element ended.
  std::string finish() {
    while (!open_.empty()) close();
    return std::move(out_);
  }

 private:
  void indent() { out_.append(2 * open_.size(), ' '); }

  void start(std::string_view name, const Attributes& attributes) {
    indent();
    out_ += '<';
    out_ += name;
    for (const auto& [attribute, value] : attributes) {
      out_ += ' ' + attribute + "=\"";
      appendEscaped(out_, value, true);
      out_ += '"';
    }
  }

  std::string out_;
  std::vector<std::string> open_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_SRC_SCHEMA_XML_OUT_H_
