/*
 * Holds the Markdown that writeReference makes from a vocabulary against expected text. One test
 * compares a whole page of several elements, and another takes the empty vocabulary. The other two
 * look at single table rows: each case fills an AttributeDescription, and rowOf puts it into a
 * vocabulary of one element, writes the page and cuts out the row to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include <xmlfactory/element_declaration.h>
#include <xmlfactory/reference_writer.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/value_reader.h>
#include <xmlfactory/vocabulary.h>

namespace {

using xmlfactory::AttributeDescription;
using xmlfactory::ElementDeclaration;
using xmlfactory::ElementDescription;
using xmlfactory::KeyGroup;
using xmlfactory::SchemaType;
using xmlfactory::Vocabulary;
using xmlfactory::writeReference;

enum class Align { kLeft, kRight };

// The elements are added as group, circle, note, plain and come out as plain, note, circle, group,
// so the page follows the keys and not the calls. Attributes keep the order of their declaration.
TEST(ReferenceWriterTest, WritesEachElementInKeyOrder) {
  Vocabulary vocabulary(xmlfactory::ElementKey::kNamespace);
  const KeyGroup shapes{
      u"shape", {u"{urn:s}circle", u"{urn:s}group"}, "Any shape."};
  // Declared last, plain is still listed before the groups. Children in the element's own
  // namespace stand bare, as circle does, while note carries urn:m and plain is marked as having
  // none.
  vocabulary.add(ElementDeclaration<>(u"{urn:s}group", "A group of shapes.")
                     .children(shapes)
                     .children(KeyGroup{u"marks", {u"{urn:m}note"}, ""})
                     .children({u"plain"})
                     .text()
                     .description());
  // The attributes cover the forms of a row: required, default, no description, a list of names, a
  // namespaced name and an empty default, which is written as a word.
  vocabulary.add(
      ElementDeclaration<>(u"{urn:s}circle", "A circle.")
          .required<double>(u"r", "The radius.")
          .optional<int>(u"n", u"3", "Sides, drawn.")
          .optional<std::string>(u"fill", u"black")
          .optional<Align>(u"align",
                           {{u"left", Align::kLeft}, {u"right", Align::kRight}},
                           u"left", "Where it stands.")
          .optional<bool>(u"{urn:x}shown", u"true", "Whether it is drawn.")
          .optional<std::string>(u"xml:lang", u"")
          .description());
  vocabulary.add(ElementDeclaration<>(u"{urn:m}note").anyChild().description());
  // Only the key is set, so the description keeps its default of being open and the page gives it
  // one sentence in place of the lists.
  ElementDescription open;
  open.key = u"plain";
  vocabulary.add(open);

  EXPECT_EQ(writeReference(vocabulary),
            R"(## `plain`

Open: it takes any attribute, text and child.

## `note` (namespace `urn:m`)

Attributes: none.

Text: whitespace only.

Children: any element.

## `circle` (namespace `urn:s`)

A circle.

| Attribute | Type | Required or default | Description |
| --- | --- | --- | --- |
| `r` | double (or INF, -INF, NaN) | required | The radius. |
| `n` | integer from -2147483648 to 2147483647 | default `3` | Sides, drawn. |
| `fill` | string | default `black` |  |
| `align` | one of `left`, `right` | default `left` | Where it stands. |
| `shown` (namespace `urn:x`) | boolean | default `true` | Whether it is drawn. |
| `xml:lang` | string | default empty |  |

Text: whitespace only.

Children: none.

## `group` (namespace `urn:s`)

A group of shapes.

Attributes: none.

Text: allowed.

Children:

- `plain` (no namespace)
- group `shape`: `circle`, `group`. Any shape.
- group `marks`: `note` (namespace `urn:m`).
)");
}

TEST(ReferenceWriterTest, WritesAnEmptyVocabularyAsNothing) {
  EXPECT_EQ(writeReference(Vocabulary()), "");
}

// The row of the attribute table that `attribute` makes.
std::string rowOf(const AttributeDescription& attribute) {
  ElementDescription element;
  element.key = u"e";
  element.open = false;
  element.attributes = {attribute};
  Vocabulary vocabulary;
  vocabulary.add(element);
  const std::string page = writeReference(vocabulary);
  // The search starts at the separator line, so the next line that opens with a pipe is the first
  // data row, not the header. Without a table, start is npos, start + 1 wraps to 0 and the page's
  // first line is returned, which matches no expected row.
  const std::size_t start = page.find("\n| ", page.find("| --- |"));
  return page.substr(start + 1, page.find('\n', start + 1) - start - 1);
}

// `type` with a range, a pattern or extra values, as a reader may say.
SchemaType typeOf(std::string base, std::string min, std::string max,
                  std::string pattern = {},
                  std::vector<std::string> also = {}) {
  // An empty bound or pattern counts as none: minimum 1 with an empty maximum reads "integer from
  // 1".
  SchemaType type;
  type.base = std::move(base);
  type.minInclusive = std::move(min);
  type.maxInclusive = std::move(max);
  type.pattern = std::move(pattern);
  type.alsoAllowed = std::move(also);
  return type;
}

TEST(ReferenceWriterTest, WritesTypesForPeople) {
  using xmlfactory::ValueReader;
  // The double bounded by its largest finite values is written without a range, and the integer
  // with a pattern without the pattern. Of the extra values, +INF turns into the bracketed phrase
  // while none is listed by itself.
  const std::pair<SchemaType, std::string_view> cases[] = {
      {ValueReader<unsigned>::schemaType(), "integer from 0 to 4294967295"},
      {ValueReader<float>::schemaType(), "float (or INF, -INF, NaN)"},
      {ValueReader<xmlfactory::Finite<double>>::schemaType(), "finite double"},
      {ValueReader<double>::schemaType(), "double (or INF, -INF, NaN)"},
      {typeOf("double", "-1.7976931348623157E308", "1.7976931348623157E308",
              "[0-9]+"),
       "double matching `[0-9]+`"},
      {typeOf("integer", "0", "9", "\\+?[0-9]+"), "integer from 0 to 9"},
      {typeOf("integer", "1", ""), "integer from 1"},
      {typeOf("integer", "", "9"), "integer up to 9"},
      {typeOf("token", "", "", "[a-z]+", {"auto", "a|b"}),
       "token matching `[a-z]+`, or `auto`, `a\\|b`"},
      {typeOf("double", "0", "1", "", {"+INF", "none"}),
       "double from 0 to 1 (or INF, -INF, NaN), or `none`"},
  };
  for (const auto& [type, expected] : cases) {
    AttributeDescription attribute;
    attribute.name = u"a";
    attribute.type = type;
    attribute.required = true;
    EXPECT_EQ(rowOf(attribute),
              "| `a` | " + std::string(expected) + " | required |  |");
  }
}

TEST(ReferenceWriterTest, EscapesTableCellsAndCodeSpans) {
  // The fence of a code span must not occur inside it, so two backticks in a row get a fence of
  // three. Markdown strips one space from each end of a span, hence the extra pair around x, but
  // leaves a span of spaces alone. The letter b is written as \x62 because a plain b would be read
  // as a further digit of \x01.
  const struct {
    std::u16string_view defaultValue;
    std::string_view description;
    std::string_view row;
  } cases[] = {
      {u"x", "a | b", "| `a` | string | default `x` | a \\| b |"},
      {u"x", "one\ntwo\r\nthree\rfour",
       "| `a` | string | default `x` | one<br>two<br>three<br>four |"},
      {u"a|b", "", "| `a` | string | default `a\\|b` |  |"},
      {u"`", "", "| `a` | string | default `` ` `` |  |"},
      {u"a``b", "", "| `a` | string | default ```a``b``` |  |"},
      {u" x ", "", "| `a` | string | default `  x  ` |  |"},
      {u" ", "", "| `a` | string | default ` ` |  |"},
      // What is no UTF-8, and control characters, become U+FFFD.
      {u"x", "a\xFF\x01\x62\tc\xC3\xA9",
       "| `a` | string | default `x` | "
       "a\xEF\xBF\xBD\xEF\xBF\xBD\x62\tc\xC3\xA9 |"},
  };
  for (const auto& c : cases) {
    AttributeDescription attribute;
    attribute.name = u"a";
    // As required is not set, the third column shows this default; the type, not set either, reads
    // as string.
    attribute.defaultValue = std::u16string(c.defaultValue);
    attribute.description = std::string(c.description);
    EXPECT_EQ(rowOf(attribute), c.row);
  }
}

}  // namespace
