// Loads SVG files with an SVG vocabulary written on the library as a user
// would write it from the guide, and tells which files it refuses and why.
//
// MODE "strict" keeps the library's defaults for what foreign documents may
// hold; "lenient" ignores external DTDs, takes elements in no namespace as
// SVG, expands internal entities, keeps the first of repeated ids and passes
// over references to ids that no element has. "lenient-no-OPTION" is lenient
// with one of these left at its default, OPTION being dtd, namespace, entities,
// ids or references: it tells which files need that option, since a file's
// first error can hide the others. The paths of the files come from standard
// input, one a line, so that any number of them fit. Each file is built with
// create(path), and one line is printed for it, flushed at once so that a
// caller can tell where a run stopped:
//
//   PATH<TAB>ok
//   PATH<TAB>ok<TAB>N warnings, the first WARNING
//   PATH<TAB>KIND<TAB>ERROR
//
// KIND is the kind of the build's first error (to_string of its kind,
// "not-svg" for a root that is no svg element, "exception" for any other
// exception); ERROR and WARNING are written as formatError writes them. A
// summary by cause goes to standard error at the end.
//
// Usage: svg_survey strict|lenient|lenient-no-OPTION < PATHS
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/xmlfactory.h>

namespace {

constexpr std::u16string_view kSvgNamespace = u"http://www.w3.org/2000/svg";

// An SVG length: a number and its unit, empty for a plain number.
struct Length {
  double value = 0;
  std::u16string_view unit;
};

}  // namespace

// Reads an SVG length, as "12", "1.5e2px", "50%" or "210mm": a number at
// the front, then one of SVG's units, or none.
template <>
struct xmlfactory::ValueReader<Length> {
  static std::optional<Length> read(std::u16string_view text) {
    const auto length = xmlfactory::readWithUnit<double, std::u16string_view>(
        text, {{u"", u""},
               {u"%", u"%"},
               {u"px", u"px"},
               {u"pt", u"pt"},
               {u"pc", u"pc"},
               {u"mm", u"mm"},
               {u"cm", u"cm"},
               {u"in", u"in"},
               {u"em", u"em"},
               {u"ex", u"ex"}});
    if (!length) return std::nullopt;
    return Length{length->first, length->second};
  }
};

namespace {

// Every product: an element and what it holds, in document order.
struct Node {
  virtual ~Node() = default;
  std::vector<std::unique_ptr<Node>> children;
};

// An element that the vocabulary does not model: one of another vocabulary
// (Inkscape, Sodipodi, RDF, Dublin Core...) or an SVG element left out.
struct Other : Node {
  explicit Other(std::u16string name) : key(std::move(name)) {}
  std::u16string key;
};

struct Svg : Node {
  Length width, height;
  std::u16string viewBox;
};

// g, defs, symbol, clipPath, mask, marker, a, switch, filter, metadata.
struct Group : Node {};

struct Path : Node {
  std::u16string d;
};

struct Rect : Node {
  Length x, y, width, height, rx, ry;
};

struct Circle : Node {
  Length cx, cy, r;
};

struct Ellipse : Node {
  Length cx, cy, rx, ry;
};

struct Line : Node {
  Length x1, y1, x2, y2;
};

// polyline and polygon.
struct Poly : Node {
  std::u16string points;
  bool closed = false;
};

// Elements whose text counts: text, tspan, title, desc and style.
struct Words : Node {
  std::u16string text;
};

struct Use : Node {
  Length x, y;
  const Node* target = nullptr;
};

// linearGradient and radialGradient: a gradient may take its stops and
// settings from another one that it names.
struct Gradient : Node {
  const Gradient* base = nullptr;
};

struct Stop : Node {
  Length offset;
};

struct Pattern : Node {
  Length x, y, width, height;
};

struct Image : Node {
  Length x, y, width, height;
  std::u16string href;
};

// The id that `element` names with href or xlink:href as "#id", or nothing
// when it names none or names a part of another document.
std::optional<std::u16string> localReference(
    const xmlfactory::Element& element) {
  std::u16string href = element.get<std::u16string>(u"href", std::u16string());
  if (href.empty()) {
    href = element.get<std::u16string>(u"{http://www.w3.org/1999/xlink}href",
                                       std::u16string());
  }
  std::u16string_view id = href;
  while (!id.empty() && id.front() == u' ') id.remove_prefix(1);
  if (id.empty() || id.front() != u'#') return std::nullopt;
  id.remove_prefix(1);
  return std::u16string(id);
}

// Asks for the product of `id` as a `T`: a reference that may be missing
// when `optional`, a required one otherwise.
template <class T, class Use>
void referTo(const xmlfactory::ElementOf<Node>& element, std::u16string_view id,
             Use use, bool optional) {
  if (optional) {
    element.referIfPresent<T>(id, std::move(use));
  } else {
    element.refer<T>(id, std::move(use));
  }
}

class SvgFactory : public xmlfactory::FactoryUsingXml<Node> {
 public:
  SvgFactory(const xmlfactory::FactoryOptions& options, bool optionalReferences)
      : FactoryUsingXml(options), optional_(optionalReferences) {
    add(u"svg", [](const xmlfactory::Element& element) {
      auto svg = std::make_unique<Svg>();
      svg->width = element.get<Length>(u"width", Length{100, u"%"});
      svg->height = element.get<Length>(u"height", Length{100, u"%"});
      svg->viewBox = element.get<std::u16string>(u"viewBox", std::u16string());
      return svg;
    });
    for (std::u16string_view name :
         {u"g", u"defs", u"symbol", u"clipPath", u"mask", u"marker", u"a",
          u"switch", u"filter", u"metadata"}) {
      add(name,
          [](const xmlfactory::Element&) { return std::make_unique<Group>(); });
    }
    add(u"path", [](const xmlfactory::Element& element) {
      auto path = std::make_unique<Path>();
      path->d = element.get<std::u16string>(u"d", std::u16string());
      return path;
    });
    add(u"rect", [](const xmlfactory::Element& element) {
      auto rect = std::make_unique<Rect>();
      rect->x = element.get<Length>(u"x", Length());
      rect->y = element.get<Length>(u"y", Length());
      rect->width = element.get<Length>(u"width", Length());
      rect->height = element.get<Length>(u"height", Length());
      rect->rx = element.get<Length>(u"rx", Length());
      rect->ry = element.get<Length>(u"ry", Length());
      return rect;
    });
    add(u"circle", [](const xmlfactory::Element& element) {
      auto circle = std::make_unique<Circle>();
      circle->cx = element.get<Length>(u"cx", Length());
      circle->cy = element.get<Length>(u"cy", Length());
      circle->r = element.get<Length>(u"r", Length());
      return circle;
    });
    add(u"ellipse", [](const xmlfactory::Element& element) {
      auto ellipse = std::make_unique<Ellipse>();
      ellipse->cx = element.get<Length>(u"cx", Length());
      ellipse->cy = element.get<Length>(u"cy", Length());
      ellipse->rx = element.get<Length>(u"rx", Length());
      ellipse->ry = element.get<Length>(u"ry", Length());
      return ellipse;
    });
    add(u"line", [](const xmlfactory::Element& element) {
      auto line = std::make_unique<Line>();
      line->x1 = element.get<Length>(u"x1", Length());
      line->y1 = element.get<Length>(u"y1", Length());
      line->x2 = element.get<Length>(u"x2", Length());
      line->y2 = element.get<Length>(u"y2", Length());
      return line;
    });
    for (std::u16string_view name : {u"polyline", u"polygon"}) {
      add(name, [](const xmlfactory::Element& element) {
        auto poly = std::make_unique<Poly>();
        poly->points = element.get<std::u16string>(u"points", std::u16string());
        poly->closed = element.localName() == u"polygon";
        return poly;
      });
    }
    for (std::u16string_view name :
         {u"text", u"tspan", u"title", u"desc", u"style"}) {
      add(name,
          [](const xmlfactory::Element&) { return std::make_unique<Words>(); });
    }
    add(u"use", [this](const xmlfactory::ElementOf<Node>& element) {
      auto use = std::make_unique<Use>();
      use->x = element.get<Length>(u"x", Length());
      use->y = element.get<Length>(u"y", Length());
      if (auto id = localReference(element)) {
        referTo<Node>(
            element, *id,
            [made = use.get()](Node& node) { made->target = &node; },
            optional_);
      }
      return use;
    });
    for (std::u16string_view name : {u"linearGradient", u"radialGradient"}) {
      add(name, [this](const xmlfactory::ElementOf<Node>& element) {
        auto gradient = std::make_unique<Gradient>();
        if (auto id = localReference(element)) {
          referTo<Gradient>(
              element, *id,
              [made = gradient.get()](Gradient& base) { made->base = &base; },
              optional_);
        }
        return gradient;
      });
    }
    add(u"stop", [](const xmlfactory::Element& element) {
      auto stop = std::make_unique<Stop>();
      stop->offset = element.get<Length>(u"offset", Length());
      return stop;
    });
    add(u"pattern", [](const xmlfactory::Element& element) {
      auto pattern = std::make_unique<Pattern>();
      pattern->x = element.get<Length>(u"x", Length());
      pattern->y = element.get<Length>(u"y", Length());
      pattern->width = element.get<Length>(u"width", Length());
      pattern->height = element.get<Length>(u"height", Length());
      return pattern;
    });
    add(u"image", [](const xmlfactory::Element& element) {
      auto image = std::make_unique<Image>();
      image->x = element.get<Length>(u"x", Length());
      image->y = element.get<Length>(u"y", Length());
      image->width = element.get<Length>(u"width", Length());
      image->height = element.get<Length>(u"height", Length());
      image->href = element.get<std::u16string>(
          u"{http://www.w3.org/1999/xlink}href",
          element.get<std::u16string>(u"href", std::u16string()));
      return image;
    });
    // Anything else in a namespace is kept as it is; an element in none is
    // no SVG element (unless the options give such elements SVG's
    // namespace), and is refused as the library refuses an unknown key.
    setFallback([](const xmlfactory::Element& element) {
      if (element.namespaceUri().empty()) {
        throw xmlfactory::CreateError(
            "Key not found. : key=" + xmlfactory::toUtf8(element.localName()),
            xmlfactory::CreateError::Kind::kKeyNotFound);
      }
      std::u16string key = u"{";
      key.append(element.namespaceUri()).append(u"}");
      key.append(element.localName());
      return std::make_unique<Other>(std::move(key));
    });
  }

 protected:
  void addChild(Node* parent, std::unique_ptr<Node> child) override {
    parent->children.push_back(std::move(child));
  }
  void addText(Node* node, std::u16string_view text) override {
    if (auto* words = dynamic_cast<Words*>(node)) words->text += text;
  }

 private:
  // Registers `make` under the SVG name `name`.
  template <class Make>
  void add(std::u16string_view name, Make make) {
    std::u16string key = u"{";
    key.append(kSvgNamespace).append(u"}").append(name);
    addCreator(key, std::move(make));
  }

  bool optional_;
};

constexpr xmlfactory::FactoryOptions kStrict =
    xmlfactory::FactoryOptions()
        .withKeys(xmlfactory::ElementKey::kNamespace)
        .withText(xmlfactory::TextRuns::kNonBlank)
        .withUnknown(xmlfactory::UnknownElements::kFallback)
        .withIds(xmlfactory::Ids::kIndex)
        .withMaxErrors(20);

constexpr xmlfactory::FactoryOptions kLenient =
    kStrict.withExternalDtd(xmlfactory::ExternalDtd::kIgnore)
        .withDefaultNamespace(kSvgNamespace)
        .withEntities(xmlfactory::Entities::kExpand)
        .withDuplicateIds(xmlfactory::DuplicateIds::kFirstWins);

// `text` on one line with no tab, so that it fits in a field of a line.
std::string field(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// What became of a file: "ok", or the cause of its failure; and the first
// error, or the warnings of a file that loaded.
struct Outcome {
  std::string cause;
  std::string detail;
};

// Builds the file `path`.
Outcome load(SvgFactory& factory, const std::string& path) {
  try {
    const std::unique_ptr<Node> root = factory.create(path);
    if (dynamic_cast<const Svg*>(root.get()) == nullptr) {
      return {"not-svg", "the root is no svg element"};
    }
    const auto& warnings = factory.warnings();
    if (warnings.empty()) return {"ok", ""};
    return {"ok", std::to_string(warnings.size() + factory.warningsNotKept()) +
                      " warnings, the first " +
                      xmlfactory::formatError(warnings.front())};
  } catch (const xmlfactory::CreateError& error) {
    return {std::string(xmlfactory::to_string(error.kind())),
            xmlfactory::formatError(error)};
  } catch (const std::exception& error) {
    return {"exception", error.what()};
  } catch (...) {
    return {"exception", "an exception of no known type"};
  }
}

// The options and whether references may be missing, for `mode`; nothing
// for a mode that does not exist.
std::optional<std::pair<xmlfactory::FactoryOptions, bool>> settings(
    const std::string& mode) {
  const xmlfactory::FactoryOptions strict = kStrict;
  xmlfactory::FactoryOptions options = kLenient;
  bool optionalReferences = true;
  if (mode == "strict") {
    return std::pair(strict, false);
  } else if (mode == "lenient-no-dtd") {
    options.externalDtd = strict.externalDtd;
  } else if (mode == "lenient-no-namespace") {
    options.defaultNamespace = strict.defaultNamespace;
  } else if (mode == "lenient-no-entities") {
    options.entities = strict.entities;
  } else if (mode == "lenient-no-ids") {
    options.duplicateIds = strict.duplicateIds;
  } else if (mode == "lenient-no-references") {
    optionalReferences = false;
  } else if (mode != "lenient") {
    return std::nullopt;
  }
  return std::pair(options, optionalReferences);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 2 ? argv[1] : "";
  const auto chosen = settings(mode);
  if (!chosen) {
    std::cerr << "usage: svg_survey strict|lenient|lenient-no-OPTION < PATHS\n"
                 "OPTION: dtd, namespace, entities, ids or references\n";
    return 2;
  }
  try {
    xercesc::XMLPlatformUtils::Initialize();
  } catch (...) {
    std::cerr << "svg_survey: the parser library did not start\n";
    return 1;
  }
  std::size_t files = 0;
  std::size_t warned = 0;
  std::map<std::string, std::size_t> causes;
  {
    SvgFactory factory(chosen->first, chosen->second);
    std::string path;
    while (std::getline(std::cin, path)) {
      if (path.empty()) continue;
      ++files;
      const Outcome outcome = load(factory, path);
      if (outcome.cause != "ok") {
        ++causes[outcome.cause];
      } else if (!outcome.detail.empty()) {
        ++warned;
      }
      std::string line = path + '\t' + outcome.cause;
      if (!outcome.detail.empty()) line += '\t' + field(outcome.detail);
      line += '\n';
      if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
          std::fflush(stdout) != 0) {
        std::perror("svg_survey: standard output");
        return 1;
      }
    }
  }
  xercesc::XMLPlatformUtils::Terminate();

  std::size_t refused = 0;
  for (const auto& [cause, count] : causes) refused += count;
  std::cerr << mode << ": " << files << " files, " << files - refused
            << " loaded (" << warned << " with warnings), " << refused
            << " refused\n";
  for (const auto& [cause, count] : causes) {
    std::cerr << "  " << cause << '\t' << count << '\n';
  }
}
