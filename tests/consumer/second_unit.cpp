// The consumer's second translation unit: the library's headers alone, with
// no output operator of the consumer's.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include <xmlfactory/create_error.h>
#include <xmlfactory/creator.h>
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/factory.h>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/key_writer.h>
#include <xmlfactory/text/less.h>
#include <xmlfactory/text/narrow_text.h>
#include <xmlfactory/version.h>
#include <xmlfactory/xmlfactory.h>

#include "consumer.h"

namespace {

// Exercises the library where no output operator for XMLCh text is declared, and gathers the
// results in one string for the consumer's main to print. otherUnit drives a plain keyed factory
// through a hit and a miss, then appends narrowed text, the outcome of plainMeaning, the version
// and the outcome of typedThings. Streamable serves plainMeaning, which picks its check by
// language standard.
template <class T, class = void>
struct Streamable : std::false_type {};
template <class T>
struct Streamable<T, std::void_t<decltype(std::declval<std::ostream&>()
                                          << std::declval<T>())>>
    : std::true_type {};

// What `out << u"abc"` means here: what the standard alone makes of it.
std::string plainMeaning() {
#if __cplusplus >= 202002L
  // C++20 deletes this overload, so the expression drops out by substitution failure and the false
  // primary template is chosen.
  static_assert(!Streamable<const char16_t*>::value,
                "char16_t text must not be writable to a narrow stream");
  return "deleted";
#else
  // Before C++20 the pointer converts to const void*, so both streams hold the same address. An
  // operator for XMLCh text brought in by a library header would write something else and give
  // "text".
  const char16_t* text = u"abc";
  std::ostringstream written, address;
  written << text;
  address << static_cast<const void*>(text);
  return written.str() == address.str() ? "address" : "text";
#endif
}

enum class Colour { kRed = 2, kBlue = 7 };

class ColourCreator : public xmlfactory::Creator<Thing, Colour, int> {
 public:
  Colour getKey() const override { return Colour::kRed; }
  std::unique_ptr<Thing> create(const int& value) const override {
    return std::make_unique<Thing>(value);
  }
};

enum class Mode { kOff, kOn };

// A vocabulary written with the toolkit: options set by name, a creator
// that takes its element typed by the product and reads typed values and
// declares them, unknown elements skipped, a check once an element ends,
// and errors collected.
class TypedFactory : public xmlfactory::FactoryUsingXml<Thing> {
 public:
  TypedFactory()
      : FactoryUsingXml(xmlfactory::FactoryOptions()
                            .withMaxDepth(100)
                            .withMaxBuilds(4)
                            .withMaxTextRun(1024)
                            .withUnknown(xmlfactory::UnknownElements::kSkip)
                            .withMaxErrors(5)) {
    addCreator(
        u"T",
        [](const xmlfactory::ElementOf<Thing>& element) {
          static_assert(
              std::is_same_v<decltype(element.parent()), Thing*>);
          // Only n has no default, so an element without it fails. The cast cuts 3.5 to 3: the
          // outer element in typedThings gives 1+2+3+1+2+1 = 10 before its depth is added.
          const int sum =
              element.get<int>(u"n") + element.get<unsigned char>(u"u", 0) +
              static_cast<int>(element.get(u"d", 0.0)) +
              (element.get(u"b", false) ? 1 : 0) +
              static_cast<int>(element.get<std::string>(u"s", "").size()) +
              static_cast<int>(element.get<Mode>(
                  u"m", {{u"off", Mode::kOff}, {u"on", Mode::kOn}},
                  Mode::kOff)) +
              static_cast<int>(element.depth());
          return std::make_unique<Thing>(sum);
        },
        {u"n", u"u", u"d", u"b", u"s", u"m"});
  }

 protected:
  void addChild(Thing* parent, std::unique_ptr<Thing> child) override {
    // The child is destroyed when this returns, so only its number lives on in the parent.
    parent->value += child->value;
  }
  void finish(Thing* thing) override {
    if (thing->value < 0) throw xmlfactory::CreateError("negative");
  }
};

std::string typedThings() {
  TypedFactory factory;
  std::ostringstream out;
  out << factory
             .createFromString(
                 "<T n='1' u='2' d='3.5' b='true' s='ab' m='on'><X/><T n='1'/>"
                 "</T>")
             ->value;
  try {
    // Both inner elements fail, one because x is no int and one because n is absent. The limit of
    // 5 leaves room for both in one exception.
    factory.createFromString("<T n='1'><T n='x'/><T/></T>", "doc");
  } catch (const xmlfactory::CreateError& error) {
    for (const auto& each : error.errors()) {
      out << " " << xmlfactory::formatError(each);
    }
  }
  return out.str();
}

}  // namespace

std::string otherUnit() {
  xmlfactory::Factory<Thing, ColourCreator, std::less<Colour>> factory;
  factory.addCreator(std::make_unique<ColourCreator>());
  std::ostringstream out;
  out << factory.create(Colour::kRed, 5)->value << " ";
  try {
    // Only kRed has a creator, so this lookup throws and the message becomes part of the result.
    factory.create(Colour::kBlue, 0);
  } catch (const xmlfactory::CreateError& error) {
    out << error.what();
  }
  out << " " << xmlfactory::narrow(u"abc") << " " << plainMeaning() << " "
      << XMLFACTORY_VERSION_STRING << " " << typedThings();
  return out.str();
}
