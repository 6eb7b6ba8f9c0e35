// The XML Schema files of a vocabulary, one per namespace: their
// namespaces, prefixes, imports and groups.
#include <xmlfactory/src/schema/schema_names.h>
#include <xmlfactory/src/schema/xml_out.h>
#include <xmlfactory/src/schema/xml_schema_writer.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/vocabulary.h>
#include <xmlfactory/xml_schema_writer.h>

namespace xmlfactory {

namespace detail {

// Plans one schema file for each namespace of a vocabulary, then writes them. The constructor
// fills names_ and contents_ in step with the vocabulary's elements, and files_ with fileNames_ in
// step with each other; write then calls writeFile for each index. References go from a key
// through nameOf to its namespace, through fileOf to a file index, and from there to a prefix, so
// files_ must be complete before any name is written. The vocabulary is held by reference and must
// outlive the writer. writeXmlSchemas checks the base name before any of this starts.
XMLFACTORY_INLINE XmlSchemaWriter::XmlSchemaWriter(const Vocabulary& vocabulary,
                                                   std::string_view baseName)
    : vocabulary_(vocabulary) {
  const std::vector<ElementDescription>& elements = vocabulary.elements();
  for (const ElementDescription& element : elements) {
    names_.push_back(
        schemaNameOf(element.key, vocabulary.keys(), "writeXmlSchemas"));
    checkAttributeNames(element, "writeXmlSchemas");
  }
  // The file of no namespace first, then one for each namespace in the
  // order its first key comes.
  for (const SchemaName& name : names_) {
    if (name.uri.empty() && files_.empty()) files_.emplace_back();
  }
  for (const SchemaName& name : names_) {
    // fileOf gives the count of files for a namespace it does not find, so each is added once.
    // Keys in u, in v and in no namespace give the files "", u, v.
    if (fileOf(name.uri) == files_.size()) files_.push_back(name.uri);
  }
  // With no element, one file of no namespace declares none.
  if (files_.empty()) files_.emplace_back();
  for (std::size_t i = 0; i < files_.size(); ++i) {
    // The base name "shop" gives shop.xsd, shop-2.xsd, shop-3.xsd; the numbers match those in the
    // prefixes ns2 and ns3.
    fileNames_.push_back(std::string(baseName) +
                         (i == 0 ? "" : "-" + std::to_string(i + 1)) + ".xsd");
  }
  UniqueNames groupNames;
  for (const KeyGroup& group : vocabulary.groups()) {
    // A group with no known key would be a choice that nothing satisfies. contentOf passes over
    // the same groups, so looking up a name from contents_ in groups_ succeeds.
    if (!knownKeys(vocabulary, group.keys).empty()) {
      groups_[group.name] = {groupNames.take(group.name), group};
    }
  }
  for (const ElementDescription& element : elements) {
    contents_.push_back(contentOf(element));
  }
}

XMLFACTORY_INLINE std::vector<SchemaFile> XmlSchemaWriter::write() {
  std::vector<SchemaFile> files;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    files.push_back({toUtf8(files_[i]), fileNames_[i], writeFile(i)});
  }
  return files;
}

XMLFACTORY_INLINE std::size_t XmlSchemaWriter::fileOf(
    const std::u16string& uri) const {
  std::size_t i = 0;
  while (i < files_.size() && files_[i] != uri) ++i;
  return i;
}

// The key must name an element, as those from knownKeys do: find returns null otherwise, and the
// distance would mean nothing. The pointer's distance from the first element is the index that
// names_ shares.
XMLFACTORY_INLINE const SchemaName& XmlSchemaWriter::nameOf(
    const std::u16string& key) const {
  const ElementDescription* element = vocabulary_.find(key);
  return names_[static_cast<std::size_t>(element -
                                         vocabulary_.elements().data())];
}

// Index 1 gives "ns2". A name without a prefix means no namespace, as the files bind no default
// namespace.
XMLFACTORY_INLINE std::string XmlSchemaWriter::prefixOf(
    std::size_t file) const {
  if (files_[file] == kXmlNamespace) return "xml";
  return files_[file].empty() ? "" : "ns" + std::to_string(file + 1);
}

// Not for the file of no namespace, whose empty prefix would leave a bare "xmlns:"; callers test
// for that first.
XMLFACTORY_INLINE void XmlSchemaWriter::bindPrefix(XmlOut::Attributes& root,
                                                   std::size_t file) const {
  if (files_[file] != kXmlNamespace) {
    root.emplace_back("xmlns:" + prefixOf(file), toUtf8(files_[file]));
  }
}

// The namespace must have a file, since the index from fileOf is used unchecked.
XMLFACTORY_INLINE std::string XmlSchemaWriter::qName(
    const std::u16string& uri, std::string_view local) const {
  const std::string prefix = prefixOf(fileOf(uri));
  return prefix.empty() ? std::string(local)
                        : prefix + ":" + std::string(local);
}

XMLFACTORY_INLINE std::string XmlSchemaWriter::refOf(
    const std::u16string& key) const {
  const SchemaName& name = nameOf(key);
  return qName(name.uri, toUtf8(name.local));
}

// Unique Particle Attribution lets no key be reached twice in one choice:
// a group is referred to when none of its keys is reached already, in the
// order the element takes them; the other keys one by one.
XMLFACTORY_INLINE XmlSchemaWriter::Content XmlSchemaWriter::contentOf(
    const ElementDescription& element) const {
  Content content;
  // Leaves keys and groups empty, so that the wildcard stands alone in the choice and overlaps no
  // named element.
  if (element.open || element.anyChild) {
    content.any = true;
    return content;
  }
  std::set<std::u16string> reached;
  std::vector<std::u16string> others = knownKeys(vocabulary_, element.children);
  for (const KeyGroup& group : element.groups) {
    const std::vector<std::u16string> keys = knownKeys(vocabulary_, group.keys);
    bool apart = !keys.empty();
    // One shared key is enough to break up the whole group. With groups A (a, b) and B (b, c) and
    // the child a, A is referred to, B adds b and c to the others, and only c is left to list by
    // itself.
    for (const std::u16string& key : keys) apart = apart && !reached.count(key);
    if (apart) {
      content.groups.push_back(group.name);
      reached.insert(keys.begin(), keys.end());
    } else {
      others.insert(others.end(), keys.begin(), keys.end());
    }
  }
  for (const std::u16string& key : knownKeys(vocabulary_, others)) {
    // Drops children that a group reaches as well, including those noted before that group was
    // looked at.
    if (!reached.count(key)) content.keys.push_back(key);
  }
  std::sort(content.groups.begin(), content.groups.end());
  return content;
}

// Works in two passes, because the root's prefixes and the imports come before the declarations
// that need them. The first gathers the needs of this namespace's elements, the second writes.
XMLFACTORY_INLINE std::string XmlSchemaWriter::writeFile(std::size_t file) {
  const std::u16string& uri = files_[file];
  const std::vector<ElementDescription>& elements = vocabulary_.elements();
  // What the file's elements need: other files, groups, whitespace.
  std::set<std::size_t> imports;
  std::set<std::u16string> groups;
  bool whitespace = false;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (names_[i].uri != uri) continue;
    const Content& content = contents_[i];
    for (const std::u16string& key : content.keys) {
      imports.insert(fileOf(nameOf(key).uri));
    }
    groups.insert(content.groups.begin(), content.groups.end());
    // One that takes any element imports every file, so that every
    // element is declared where it is read.
    if (content.any) {
      for (std::size_t f = 0; f < files_.size(); ++f) imports.insert(f);
    }
    // The same test by which writeElement refers to the whitespace type, so it is declared exactly
    // when used.
    whitespace = whitespace || (!content.any && content.keys.empty() &&
                                content.groups.empty() && !elements[i].text);
  }
  // The first file is the one to validate with.
  if (file == 0) {
    for (std::size_t f = 0; f < files_.size(); ++f) imports.insert(f);
  }
  for (const std::u16string& group : groups) {
    // The groups are written into this file, so the elements they refer to need their files
    // imported too.
    for (const std::u16string& key : groupKeys(group)) {
      imports.insert(fileOf(nameOf(key).uri));
    }
  }
  // A schema may not import its own namespace, and the steps above may have added this file.
  imports.erase(file);

  XmlOut out;
  XmlOut::Attributes root{{"xmlns:xs", "http://www.w3.org/2001/XMLSchema"}};
  if (!uri.empty()) {
    root.emplace_back("targetNamespace", toUtf8(uri));
    bindPrefix(root, file);
  }
  for (const std::size_t f : imports) {
    if (!files_[f].empty()) bindPrefix(root, f);
  }
  root.emplace_back("elementFormDefault", "qualified");
  out.open("xs:schema", root);
  // XML Schema wants imports ahead of all declarations. One without a namespace attribute is
  // allowed only in a schema that has a target namespace, which holds here: the file of no
  // namespace never imports itself.
  for (const std::size_t f : imports) {
    XmlOut::Attributes import;
    if (!files_[f].empty()) import.emplace_back("namespace", toUtf8(files_[f]));
    import.emplace_back("schemaLocation", fileNames_[f]);
    out.empty("xs:import", import);
  }
  if (whitespace) {
    // The content of an element that takes no text and no child: XML
    // Schema's empty content would refuse whitespace.
    out.open("xs:simpleType", {{"name", "whitespace"}});
    out.open("xs:restriction", {{"base", "xs:string"}});
    // The file gets single backslashes, which the pattern reads as escapes for tab and line ends.
    // The star admits empty content too.
    out.empty("xs:pattern", {{"value", "[ \\t\\n\\r]*"}});
    out.close();
    out.close();
  }
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (names_[i].uri == uri) writeElement(out, elements[i], i);
  }
  writeGlobalAttributes(out, uri);
  // Each file has its own copy of the groups it uses, in its own namespace, which is where
  // writeElement's references look for them.
  for (const std::u16string& group : groups) {
    const Group& each = groups_.at(group);
    out.open("xs:group", {{"name", each.name}});
    documentation(out, each.group.description);
    out.open("xs:choice");
    for (const std::u16string& key : groupKeys(group)) {
      out.empty("xs:element", {{"ref", refOf(key)}});
    }
    out.close();
    out.close();
  }
  return out.finish();
}

XMLFACTORY_INLINE std::vector<std::u16string> XmlSchemaWriter::groupKeys(
    const std::u16string& name) const {
  return knownKeys(vocabulary_, groups_.at(name).group.keys);
}

}  // namespace detail

XMLFACTORY_INLINE std::vector<SchemaFile> writeXmlSchemas(
    const Vocabulary& vocabulary, std::string_view baseName) {
  // The files import each other by name, from the same folder.
  for (const char c : baseName) {
    // Plain ASCII ranges do not depend on the locale. "order-v1" passes, while "a/b" throws at the
    // slash.
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')) {
      throw std::invalid_argument(
          "writeXmlSchemas: the base name '" + std::string(baseName) +
          "' is no file name of letters, digits, '-', '_' and '.'");
    }
  }
  // The loop above has nothing to refuse in an empty name.
  if (baseName.empty()) {
    throw std::invalid_argument("writeXmlSchemas: the base name is empty");
  }
  return detail::XmlSchemaWriter(vocabulary, baseName).write();
}

}  // namespace xmlfactory
