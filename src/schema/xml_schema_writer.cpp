// The XML Schema files of a vocabulary, one per namespace.
#include <schema/schema_names.h>
#include <schema/simple_types.h>
#include <schema/xml_out.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/vocabulary.h>
#include <xmlfactory/xml_schema_writer.h>

namespace xmlfactory {

namespace detail {

// Writes the XML Schema files of a vocabulary, one per namespace.
class XmlSchemaWriter {
 public:
  XmlSchemaWriter(const Vocabulary& vocabulary, std::string_view baseName)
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
      if (fileOf(name.uri) == files_.size()) files_.push_back(name.uri);
    }
    // With no element, one file of no namespace declares none.
    if (files_.empty()) files_.emplace_back();
    for (std::size_t i = 0; i < files_.size(); ++i) {
      fileNames_.push_back(std::string(baseName) +
                           (i == 0 ? "" : "-" + std::to_string(i + 1)) +
                           ".xsd");
    }
    UniqueNames groupNames;
    for (const KeyGroup& group : vocabulary.groups()) {
      if (!knownKeys(vocabulary, group.keys).empty()) {
        groups_[group.name] = {groupNames.take(group.name), group};
      }
    }
    for (const ElementDescription& element : elements) {
      contents_.push_back(contentOf(element));
    }
  }

  std::vector<SchemaFile> write() {
    std::vector<SchemaFile> files;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      files.push_back({toUtf8(files_[i]), fileNames_[i], writeFile(i)});
    }
    return files;
  }

 private:
  // The children an element takes: every element, or those of `keys`
  // and of the groups named `groups`, no key reached twice.
  struct Content {
    bool any = false;
    std::vector<std::u16string> keys;
    std::vector<std::u16string> groups;
  };

  // The index of the file of the namespace `uri`, or the count of files.
  std::size_t fileOf(const std::u16string& uri) const {
    std::size_t i = 0;
    while (i < files_.size() && files_[i] != uri) ++i;
    return i;
  }

  const SchemaName& nameOf(const std::u16string& key) const {
    const ElementDescription* element = vocabulary_.find(key);
    return names_[static_cast<std::size_t>(element -
                                           vocabulary_.elements().data())];
  }

  // The prefix of the namespace of the file `file`, empty for none; `xml`
  // for the XML namespace, which no other prefix may be bound to.
  std::string prefixOf(std::size_t file) const {
    if (files_[file] == kXmlNamespace) return "xml";
    return files_[file].empty() ? "" : "ns" + std::to_string(file + 1);
  }

  // Binds the prefix of the file `file` to its namespace in `root`; `xml`
  // is bound already.
  void bindPrefix(XmlOut::Attributes& root, std::size_t file) const {
    if (files_[file] != kXmlNamespace) {
      root.emplace_back("xmlns:" + prefixOf(file), toUtf8(files_[file]));
    }
  }

  // `local` of the namespace `uri`, as a QName of a schema file.
  std::string qName(const std::u16string& uri, std::string_view local) const {
    const std::string prefix = prefixOf(fileOf(uri));
    return prefix.empty() ? std::string(local)
                          : prefix + ":" + std::string(local);
  }

  std::string refOf(const std::u16string& key) const {
    const SchemaName& name = nameOf(key);
    return qName(name.uri, toUtf8(name.local));
  }

  // Unique Particle Attribution lets no key be reached twice in one
  // choice: a group is referred to when none of its keys is reached
  // already, in the order the element takes them; the other keys one by
  // one.
  Content contentOf(const ElementDescription& element) const {
    Content content;
    if (element.open || element.anyChild) {
      content.any = true;
      return content;
    }
    std::set<std::u16string> reached;
    std::vector<std::u16string> others =
        knownKeys(vocabulary_, element.children);
    for (const KeyGroup& group : element.groups) {
      const std::vector<std::u16string> keys =
          knownKeys(vocabulary_, group.keys);
      bool apart = !keys.empty();
      for (const std::u16string& key : keys)
        apart = apart && !reached.count(key);
      if (apart) {
        content.groups.push_back(group.name);
        reached.insert(keys.begin(), keys.end());
      } else {
        others.insert(others.end(), keys.begin(), keys.end());
      }
    }
    for (const std::u16string& key : knownKeys(vocabulary_, others)) {
      if (!reached.count(key)) content.keys.push_back(key);
    }
    std::sort(content.groups.begin(), content.groups.end());
    return content;
  }

  std::string writeFile(std::size_t file) {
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
      whitespace = whitespace || (!content.any && content.keys.empty() &&
                                  content.groups.empty() && !elements[i].text);
    }
    // The first file is the one to validate with.
    if (file == 0) {
      for (std::size_t f = 0; f < files_.size(); ++f) imports.insert(f);
    }
    for (const std::u16string& group : groups) {
      for (const std::u16string& key : groupKeys(group)) {
        imports.insert(fileOf(nameOf(key).uri));
      }
    }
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
    for (const std::size_t f : imports) {
      XmlOut::Attributes import;
      if (!files_[f].empty())
        import.emplace_back("namespace", toUtf8(files_[f]));
      import.emplace_back("schemaLocation", fileNames_[f]);
      out.empty("xs:import", import);
    }
    if (whitespace) {
      // The content of an element that takes no text and no child: XML
      // Schema's empty content would refuse whitespace.
      out.open("xs:simpleType", {{"name", "whitespace"}});
      out.open("xs:restriction", {{"base", "xs:string"}});
      out.empty("xs:pattern", {{"value", "[ \\t\\n\\r]*"}});
      out.close();
      out.close();
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (names_[i].uri == uri) writeElement(out, elements[i], i);
    }
    // Attributes of this namespace, which its elements refer to.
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

  // The keys of the group `name` that name elements, in key order.
  std::vector<std::u16string> groupKeys(const std::u16string& name) const {
    return knownKeys(vocabulary_, groups_.at(name).group.keys);
  }

  static void documentation(XmlOut& out, const std::string& text) {
    if (text.empty()) return;
    out.open("xs:annotation");
    out.text("xs:documentation", text);
    out.close();
  }

  void writeElement(XmlOut& out, const ElementDescription& element,
                    std::size_t index) {
    const Content& content = contents_[index];
    out.open("xs:element", {{"name", toUtf8(names_[index].local)}});
    documentation(out, element.description);
    const bool simple =
        !content.any && content.keys.empty() && content.groups.empty();
    if (simple) {
      // Text, or whitespace alone.
      out.open("xs:complexType");
      out.open("xs:simpleContent");
      out.open(
          "xs:extension",
          {{"base", element.text ? "xs:string"
                                 : qName(names_[index].uri, "whitespace")}});
    } else {
      XmlOut::Attributes mixed;
      if (element.text || element.open) mixed.emplace_back("mixed", "true");
      out.open("xs:complexType", mixed);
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
    if (element.open) {
      out.empty("xs:anyAttribute",
                {{"namespace", "##any"}, {"processContents", "skip"}});
    } else {
      writeAttributes(out, element, names_[index].uri);
    }
    if (simple) {
      out.close();
      out.close();
    }
    out.close();
    if (!element.open) writeKeys(out, element, names_[index]);
    out.close();
  }

  void writeAttributes(XmlOut& out, const ElementDescription& element,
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
      if (!attribute.required) {
        attributes.emplace_back("default", toUtf8(attribute.defaultValue));
      } else if (!either) {
        attributes.emplace_back("use", "required");
      }
      // A reference takes the type of the declaration it refers to.
      const std::string builtIn = builtInOf(attribute.type);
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
      if (either) {
        out.empty("xs:attribute", {{"ref", qName(uri, toUtf8(name.local))}});
      }
    }
    out.empty("xs:anyAttribute",
              {{"namespace", "##other"}, {"processContents", "skip"}});
  }

  // Writes a key for each required attribute of `element`, named `name`,
  // that may be in no namespace or in the element's: one of the two, not
  // both.
  void writeKeys(XmlOut& out, const ElementDescription& element,
                 const SchemaName& name) {
    const std::u16string& uri = name.uri;
    for (const AttributeDescription& attribute : element.attributes) {
      const AttributeName each(attribute.name);
      if (!attribute.required || !alsoInElementsNamespace(element, uri, each)) {
        continue;
      }
      const std::string local = toUtf8(each.local);
      out.open("xs:key",
               {{"name", keys_.take(name.local + u"." + attribute.name)}});
      out.empty("xs:selector", {{"xpath", "."}});
      out.empty("xs:field",
                {{"xpath", "@" + local + "|@" + qName(uri, local)}});
      out.close();
    }
  }

  // The attributes in the namespace `uri` that its elements declare, as
  // `{uri}local` or as `local` that they read from that namespace too, each
  // with its type, or with none (any value) when declarations of it differ,
  // by local name.
  std::map<std::u16string, std::optional<SchemaType>> globalAttributes(
      const std::u16string& uri) const {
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
        if (!added && at->second && !sameType(*at->second, attribute.type)) {
          at->second.reset();
        }
      }
    }
    return found;
  }

  const Vocabulary& vocabulary_;
  // The name of each element, in the vocabulary's order.
  std::vector<SchemaName> names_;
  // The children each element takes, in the vocabulary's order.
  std::vector<Content> contents_;
  // The namespace of each file, and its name.
  std::vector<std::u16string> files_;
  std::vector<std::string> fileNames_;
  // A group that takes an element of the vocabulary, and its name.
  struct Group {
    std::string name;
    KeyGroup group;
  };
  // Each such group, by the name it was declared with.
  std::map<std::u16string, Group> groups_;
  // The names of keys given so far.
  UniqueNames keys_;
};

}  // namespace detail

XMLFACTORY_INLINE std::vector<SchemaFile> writeXmlSchemas(
    const Vocabulary& vocabulary, std::string_view baseName) {
  // The files import each other by name, from the same folder.
  for (const char c : baseName) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')) {
      throw std::invalid_argument(
          "writeXmlSchemas: the base name '" + std::string(baseName) +
          "' is no file name of letters, digits, '-', '_' and '.'");
    }
  }
  if (baseName.empty()) {
    throw std::invalid_argument("writeXmlSchemas: the base name is empty");
  }
  return detail::XmlSchemaWriter(vocabulary, baseName).write();
}

}  // namespace xmlfactory
