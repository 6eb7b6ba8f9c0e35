/*
 * These tests check a factory that maps keys to creators and hands each call to the creator whose
 * key matches. A small creator type labels its products and writes to a shared log when it is
 * destroyed, so the tests can tell which creator ran, which was refused and in what order creators
 * go. The log is emptied before each fixture test, since it outlives the factories. Later tests
 * swap in other key types and orderings, and read the text of the error that a lookup raises for a
 * missing key. The last test looks up present and absent keys in larger registries of UTF-16 and
 * byte strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/creator.h>
#include <xmlfactory/factory.h>
#include <xmlfactory/text/less.h>

namespace {

using xmlfactory::CreateError;
using xmlfactory::Creator;
using xmlfactory::Factory;

// The product: `made` records the label of the creator that built it, and `size` the argument
// passed to create(), so a test can check both the choice of creator and the passing of arguments.
struct Shape {
  explicit Shape(std::string made, int size) : made(made), size(size) {}
  virtual ~Shape() = default;
  std::string made;
  int size;
};

using ShapeCreator = Creator<Shape, const char16_t*, int>;
using ShapeFactory =
    Factory<Shape, ShapeCreator, xmlfactory::str::less<char16_t>>;

// Labels in the order their creators were destroyed. The destructor of LabelledCreator appends
// here, so reading the log while a factory is alive shows what it has already dropped, and reading
// it after the factory's scope shows the full order.
std::vector<std::string> deletedCreators;

// Tags its products with its own label; logs its deletion.
class LabelledCreator : public ShapeCreator {
 public:
  // Keeps the key as a bare pointer without copying its characters, so the caller's string must
  // last as long as the factory may compare against it. The label is owned.
  LabelledCreator(const char16_t* key, std::string label)
      : key(key), label(std::move(label)) {}
  ~LabelledCreator() override { deletedCreators.push_back(label); }
  const char16_t* getKey() const override { return key; }
  std::unique_ptr<Shape> create(const int& size) const override {
    // Gives the tests a failure that is not a CreateError: any negative size raises it, while 0,
    // the value messageOf passes for an int argument, does not.
    if (size < 0) throw std::invalid_argument("negative size");
    // The label is copied into the product, which therefore stays valid after this creator is
    // gone.
    return std::make_unique<Shape>(label, size);
  }

 private:
  const char16_t* key;
  std::string label;
};

class FactoryTest : public ::testing::Test {
 protected:
  // Factories local to an earlier test log their creators as that test ends, so without this their
  // labels would be mixed into the next comparison.
  void SetUp() override { deletedCreators.clear(); }
};

// Returns the message of the CreateError that creating `key` raises.
template <class AnyFactory>
std::string messageOf(AnyFactory& factory,
                      const typename AnyFactory::Key& key) {
  try {
    // The arguments are value-initialized, such as 0 for an int, because a missing key should fail
    // before any creator sees them. Exceptions other than CreateError are not caught and fail the
    // test.
    factory.create(key, typename AnyFactory::Args());
  } catch (const CreateError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST_F(FactoryTest, CreatesWithTheCreatorOfTheKey) {
  ShapeFactory factory;
  EXPECT_TRUE(factory.addCreator(
      std::make_unique<LabelledCreator>(u"Circle", "circle")));
  EXPECT_TRUE(factory.addCreator(
      std::make_unique<LabelledCreator>(u"Square", "square")));
  std::unique_ptr<Shape> shape = factory.create(u"Square", 7);
  EXPECT_EQ(shape->made, "square");
  EXPECT_EQ(shape->size, 7);
  EXPECT_EQ(factory.create(u"Circle", 2)->made, "circle");
}

TEST_F(FactoryTest, MatchesKeysByContent) {
  ShapeFactory factory;
  factory.addCreator(std::make_unique<LabelledCreator>(u"Circle", "circle"));
  // A second array with the same characters at another address: the lookup succeeds only if the
  // ordering compares the text rather than the pointers.
  std::u16string elsewhere(u"Circle");
  EXPECT_EQ(factory.create(elsewhere.c_str(), 1)->made, "circle");
}

TEST_F(FactoryTest, ReportsUnknownKeysExactly) {
  ShapeFactory empty;
  EXPECT_EQ(messageOf(empty, u"Circle"), "Key not found. : key=Circle");

  ShapeFactory factory;
  factory.addCreator(std::make_unique<LabelledCreator>(u"Circle", "circle"));
  // Near misses of "Circle": empty, different in case, with a trailing space, one letter short and
  // one letter long. Each message must repeat the key as asked for, trailing space included.
  const struct {
    const char16_t* key;
    const char* message;
  } cases[] = {
      {u"", "Key not found. : key="},
      {u"circle", "Key not found. : key=circle"},
      {u"Circle ", "Key not found. : key=Circle "},
      {u"Circl", "Key not found. : key=Circl"},
      {u"Circles", "Key not found. : key=Circles"},
  };
  for (const auto& c : cases) EXPECT_EQ(messageOf(factory, c.key), c.message);
  // The failed lookups left the registry as it was.
  EXPECT_EQ(factory.create(u"Circle", 3)->made, "circle");
  EXPECT_TRUE(deletedCreators.empty());
}

TEST_F(FactoryTest, CreateErrorIsAStandardException) {
  ShapeFactory factory;
  try {
    factory.create(u"Nothing", 1);
    FAIL() << "no exception";
  } catch (const std::exception& error) {
    // The catch is by std::exception, so what() is read through the base class and must still give
    // the full message.
    EXPECT_STREQ(error.what(), "Key not found. : key=Nothing");
    EXPECT_EQ(static_cast<const CreateError&>(error).kind(),
              CreateError::Kind::kKeyNotFound);
    EXPECT_NE(dynamic_cast<const CreateError*>(&error), nullptr);
  }
}

TEST_F(FactoryTest, PassesCreatorFailuresThrough) {
  ShapeFactory factory;
  factory.addCreator(std::make_unique<LabelledCreator>(u"Circle", "circle"));
  // The creator is found, and its own exception must arrive with its type intact, not turned into
  // a CreateError.
  EXPECT_THROW(factory.create(u"Circle", -1), std::invalid_argument);
}

TEST_F(FactoryTest, KeepsTheFirstCreatorAndDeletesARefusedOne) {
  ShapeFactory factory;
  EXPECT_TRUE(factory.addCreator(
      std::make_unique<LabelledCreator>(u"Circle", "first")));
  std::u16string sameKey(u"Circle");
  EXPECT_FALSE(factory.addCreator(
      std::make_unique<LabelledCreator>(sameKey.c_str(), "second")));
  // The factory is still alive here, so the log shows that the refused creator was destroyed by
  // the refusal itself, while "first" stays registered.
  EXPECT_EQ(deletedCreators, std::vector<std::string>{"second"});
  EXPECT_EQ(factory.create(u"Circle", 1)->made, "first");
}

TEST_F(FactoryTest, DeletesCreatorsInAscendingKeyOrderOnce) {
  // Declared outside the block so that it outlives the factory and the creator that made it.
  std::unique_ptr<Shape> survivor;
  {
    ShapeFactory factory;
    // Added out of order on purpose. The key of the single unit 0x8000 must come last; compared as
    // a signed 16-bit value it would be negative and come first.
    for (const auto& [key, label] :
         {std::pair{u"Window", "Window"}, std::pair{u"Button", "Button"},
          std::pair{u"TextLabel", "TextLabel"}, std::pair{u"\x8000", "high"},
          std::pair{u"Box", "Box"}}) {
      factory.addCreator(std::make_unique<LabelledCreator>(key, label));
    }
    survivor = factory.create(u"Box", 4);
  }
  EXPECT_EQ(deletedCreators,
            (std::vector<std::string>{"Box", "Button", "TextLabel", "Window",
                                      "high"}));
  EXPECT_EQ(survivor->made, "Box");
}

TEST_F(FactoryTest, FactoriesCannotBeCopied) {
  // Checked as type traits, so a factory that became copyable shows up as a failed expectation
  // rather than needing code that must not compile.
  EXPECT_FALSE(std::is_copy_constructible_v<ShapeFactory>);
  EXPECT_FALSE(std::is_copy_assignable_v<ShapeFactory>);
}

// The factory serves any key type with an ordering.
struct Plain {
  virtual ~Plain() = default;
};
class PlainCreator : public Creator<Plain, std::string, std::string> {
 public:
  std::string getKey() const override { return "plain"; }
  std::unique_ptr<Plain> create(const std::string&) const override {
    return std::make_unique<Plain>();
  }
};

TEST_F(FactoryTest, WorksWithOtherKeyTypes) {
  Factory<Plain, PlainCreator, std::less<std::string>> factory;
  factory.addCreator(std::make_unique<PlainCreator>());
  EXPECT_NE(factory.create("plain", ""), nullptr);
  try {
    factory.create("other", "");
    FAIL() << "no exception";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Key not found. : key=other");
  }
}

// Keys that a stream cannot write: the factory needs no output operator.
enum class Colour { kRed = 2, kBlue = 7 };
// Ordered by x, then by y, with no way of being written: a lookup that misses must still compile
// and raise its error.
struct Point {
  int x, y;
  bool operator<(const Point& other) const {
    return x < other.x || (x == other.x && y < other.y);
  }
};
// A key that a stream writes by an operator of its own.
struct Streamed {
  int id;
  bool operator<(const Streamed& other) const { return id < other.id; }
};
std::ostream& operator<<(std::ostream& out, const Streamed& key) {
  return out << "#" << key.id;
}
// A key type that says how it reads in messages.
struct Named {
  const char* name;
  bool operator<(const Named& other) const {
    return std::string(name) < other.name;
  }
};

}  // namespace

// A specialization has to be declared in a namespace that encloses the template, so the unnamed
// namespace is closed before it and reopened after. It must also come before the first use that
// would instantiate KeyWriter for Named.
template <>
struct xmlfactory::KeyWriter<Named> {
  // Appends to `out` without clearing it, so the text already written is kept. For the name "b" it
  // adds "<b>".
  static void write(std::string& out, const Named& key) {
    ((out += '<') += key.name) += '>';
  }
};

namespace {

// Returns its key by value. For pointer keys only the pointer is copied, so the characters must
// outlive the factory.
template <class Key>
class KeyedCreator : public Creator<Plain, Key, int> {
 public:
  explicit KeyedCreator(Key key) : key(key) {}
  Key getKey() const override { return key; }
  std::unique_ptr<Plain> create(const int&) const override {
    return std::make_unique<Plain>();
  }

 private:
  Key key;
};

// Registers `known` and returns the message of looking `missing` up.
template <class Key, class Compare = std::less<Key>>
std::string missingKeyMessage(Key known, Key missing) {
  Factory<Plain, KeyedCreator<Key>, Compare> factory;
  factory.addCreator(std::make_unique<KeyedCreator<Key>>(known));
  // Shows that the known key is found under this ordering, so the message that follows comes from
  // a working registry.
  EXPECT_NE(factory.create(known, 0), nullptr);
  return messageOf(factory, missing);
}

TEST_F(FactoryTest, WritesEachKindOfKeyIntoTheMessage) {
  EXPECT_EQ(missingKeyMessage(Colour::kRed, Colour::kBlue),
            "Key not found. : key=7");
  // With neither an output operator nor a KeyWriter, the key part of the message stays empty.
  EXPECT_EQ(missingKeyMessage(Point{1, 2}, Point{3, 4}),
            "Key not found. : key=");
  EXPECT_EQ(missingKeyMessage(Named{"a"}, Named{"b"}),
            "Key not found. : key=<b>");
  EXPECT_EQ(missingKeyMessage('a', 'b'), "Key not found. : key=b");
  // An unsigned char is written as a character, whereas the char16_t key below is written as a
  // number: u'b' gives 98.
  EXPECT_EQ(missingKeyMessage<unsigned char>('a', 'c'),
            "Key not found. : key=c");
  EXPECT_EQ(missingKeyMessage(1, -42), "Key not found. : key=-42");
  EXPECT_EQ(missingKeyMessage(0ULL, 18446744073709551615ULL),
            "Key not found. : key=18446744073709551615");
  EXPECT_EQ(missingKeyMessage<char16_t>(u'a', u'b'), "Key not found. : key=98");
  EXPECT_EQ(missingKeyMessage(false, true), "Key not found. : key=1");
  // The sum is slightly more than 0.3 in binary floating point; six significant digits hide the
  // difference, and also turn 1234567 into 1.23457e+06.
  EXPECT_EQ(missingKeyMessage(1.0, 0.1 + 0.2), "Key not found. : key=0.3");
  EXPECT_EQ(missingKeyMessage(1.0, 1234567.0),
            "Key not found. : key=1.23457e+06");
  EXPECT_EQ(missingKeyMessage(Streamed{1}, Streamed{2}),
            "Key not found. : key=#2");
  EXPECT_EQ(missingKeyMessage(std::string_view("a"), std::string_view("bc")),
            "Key not found. : key=bc");
  // The default ordering compares these pointers by address, which works as the known key is
  // looked up through the same pointer. The message still writes the characters.
  EXPECT_EQ(missingKeyMessage<const char*>("a", "bc"),
            "Key not found. : key=bc");
  // Other pointers say nothing.
  int numbers[2] = {};
  EXPECT_EQ(missingKeyMessage<int*>(&numbers[0], &numbers[1]),
            "Key not found. : key=");
  // A UTF-16 key is text, on one line.
  EXPECT_EQ(
      (missingKeyMessage<const char16_t*, xmlfactory::str::less<char16_t>>(
          u"a", u"x\ny")),
      "Key not found. : key=x y");
  // The line break becomes a space, and U+65E5 becomes '?' because what() is limited to what the
  // locale can hold.
  EXPECT_EQ(
      missingKeyMessage(std::u16string(u"a"), std::u16string(u"x\ny\u65E5")),
      "Key not found. : key=x y?");
  // A view ends where it ends, not at a zero unit.
  EXPECT_EQ(missingKeyMessage(std::u16string_view(u"a"),
                              std::u16string_view(u"xyz", 2)),
            "Key not found. : key=xy");
}

// A UTF-16 key reaches formatError in UTF-8, whatever the locale writes in
// what(), and on one line, as what() has it.
TEST_F(FactoryTest, FormatsAUtf16KeyInUtf8) {
  const auto lineOf = [](auto& factory, const auto& key) {
    try {
      factory.create(key, 0);
    } catch (const CreateError& error) {
      return xmlfactory::formatError(error);
    }
    return std::string("(no error)");
  };
  Factory<Plain, KeyedCreator<std::u16string>, std::less<std::u16string>>
      strings;
  Factory<Plain, KeyedCreator<std::u16string_view>,
          std::less<std::u16string_view>>
      views;
  Factory<Plain, KeyedCreator<const char16_t*>, xmlfactory::str::less<char16_t>>
      pointers;
  EXPECT_EQ(lineOf(strings, std::u16string(u"x\ny\u65E5")),
            "key-not-found: Key not found. : key=x y\u65E5");
  // The view has five units: U+00E9, U+2028, z, zero and w. The line separator U+2028 becomes a
  // space like a line break, and the message stops at the zero unit, so w is absent.
  EXPECT_EQ(lineOf(views, std::u16string_view(u"\u00e9\u2028z\0w", 5)),
            "key-not-found: Key not found. : key=\u00e9 z");
  EXPECT_EQ(lineOf(pointers, u"a\r\u00e9"),
            "key-not-found: Key not found. : key=a \u00e9");
}

// Each kind has a name of its own, which tools may rely on.
TEST(CreateErrorKindTest, HasAStableName) {
  using Kind = CreateError::Kind;
  // Written out by hand, not derived from the enumeration, so a kind added there is checked only
  // once it has a row here.
  const std::pair<Kind, const char*> names[] = {
      {Kind::kCreator, "creator"},
      {Kind::kKeyNotFound, "key-not-found"},
      {Kind::kParseError, "parse-error"},
      {Kind::kParserFailure, "parser-failure"},
      {Kind::kEntityDeclaration, "entity-declaration"},
      {Kind::kExternalDtd, "external-dtd"},
      {Kind::kNestingTooDeep, "nesting-too-deep"},
      {Kind::kOutOfMemory, "out-of-memory"},
      {Kind::kConstruction, "construction"},
      {Kind::kParserNotStarted, "parser-not-started"},
      {Kind::kTextTooLong, "text-too-long"},
      {Kind::kBadValue, "bad-value"},
      {Kind::kMissingAttribute, "missing-attribute"},
      {Kind::kUnknownAttribute, "unknown-attribute"},
      {Kind::kIncludeRefused, "include-refused"},
      {Kind::kIncludeNotFound, "include-not-found"},
      {Kind::kIncludeCycle, "include-cycle"},
      {Kind::kTooManyElements, "too-many-elements"},
      {Kind::kDuplicateId, "duplicate-id"},
      {Kind::kUnknownId, "unknown-id"},
      {Kind::kWrongType, "wrong-type"},
      {Kind::kIncludesTooLarge, "includes-too-large"},
      {Kind::kEntityExpansion, "entity-expansion"},
      {Kind::kChildNotAllowed, "child-not-allowed"},
      {Kind::kTextNotAllowed, "text-not-allowed"},
  };
  for (const auto& [kind, name] : names) {
    EXPECT_EQ(to_string(kind), name);
  }
  EXPECT_EQ(to_string(static_cast<Kind>(99)), "unknown");
}

TEST_F(FactoryTest, RefusesAnEmptyCreatorAndANullKey) {
  ShapeFactory factory;
  EXPECT_FALSE(factory.addCreator(nullptr));
  EXPECT_FALSE(factory.addCreator(
      std::make_unique<LabelledCreator>(nullptr, "null key")));
  // The creator with the null key was destroyed on refusal. An empty string, by contrast, is an
  // ordinary key, as the next lines show.
  EXPECT_EQ(deletedCreators, std::vector<std::string>{"null key"});
  EXPECT_TRUE(factory.addCreator(std::make_unique<LabelledCreator>(u"", "")));
  EXPECT_EQ(factory.create(u"", 1)->made, "");
}

}  // namespace

// A registry of many keys, added in no order, finds each with its own
// creator and none between them: keys that are prefixes of others, and
// units past 0x7F, which order as unsigned both where a key is added and
// where it is looked up.
TEST_F(FactoryTest, FindsEachOfManyKeysAndNoneBetween) {
  const char16_t* const keys[] = {u"Square", u"",       u"\u00e9", u"AB",
                                  u"Z",      u"ABC",    u"\uffff", u"A",
                                  u"Circle", u"Circles"};
  ShapeFactory factory;
  for (const char16_t* key : keys) {
    const std::u16string_view view(key);
    // The label keeps the low byte of each unit, for example 0xE9 for U+00E9 and 0xFF for U+FFFF.
    // The labels stay distinct for these keys, so a wrong match would show.
    EXPECT_TRUE(factory.addCreator(std::make_unique<LabelledCreator>(
        key, std::string(view.begin(), view.end()))));
  }
  for (const char16_t* key : keys) {
    const std::u16string_view view(key);
    EXPECT_EQ(factory.create(key, 1)->made,
              std::string(view.begin(), view.end()));
  }
  // Each falls in a gap of the sorted keys: "AA" between "A" and "AB", "Circled" between "Circle"
  // and "Circles", U+00E8 just below U+00E9, and the doubled U+FFFF past the last key.
  for (const char16_t* missing :
       {u"AA", u"ABCD", u"B", u"Circ", u"Circled", u"Zz", u"\u00e8", u"\ufffe",
        u"\uffff\uffff"}) {
    EXPECT_FALSE(factory.contains(missing)) << std::u16string(missing).size();
  }

  // The same check for byte strings, where plain char may be signed: bytes from 0x80 up must order
  // after the letters both when adding and when looking up.
  Factory<Plain, KeyedCreator<const char*>, xmlfactory::str::less<char>> bytes;
  for (const char* key : {"\xc3\xa9", "a", "\xff", "b\xc3", ""}) {
    EXPECT_TRUE(
        bytes.addCreator(std::make_unique<KeyedCreator<const char*>>(key)));
  }
  for (const char* key : {"\xc3\xa9", "a", "\xff", "b\xc3", ""}) {
    EXPECT_TRUE(bytes.contains(key)) << key;
  }
  // "\xc3" and "b" are prefixes of registered keys, while "\x80" and "\xfe" fall just before
  // "\xc3\xa9" and "\xff" in unsigned order.
  for (const char* missing : {"\xc3", "\x80", "b", "\xfe"}) {
    EXPECT_FALSE(bytes.contains(missing)) << missing;
  }
}
