#ifndef XMLFACTORY_SRC_SCHEMA_XML_SCHEMA_WRITER_H_
#define XMLFACTORY_SRC_SCHEMA_XML_SCHEMA_WRITER_H_

// The writer of the XML Schema files of a vocabulary. Its members are
// defined by concern: the files, their namespaces, imports and groups in
// xml_schema_writer.cpp, the elements and attributes they declare in
// xml_schema_elements.cpp.
#include <xmlfactory/src/schema/schema_names.h>
#include <xmlfactory/src/schema/xml_out.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/config.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/vocabulary.h>
#include <xmlfactory/xml_schema_writer.h>

namespace xmlfactory {
namespace detail {

// Writes the XML Schema files of a vocabulary, one per namespace.
class XmlSchemaWriter {
 public:
  XmlSchemaWriter(const Vocabulary& vocabulary, std::string_view baseName);

  std::vector<SchemaFile> write();

 private:
  // The children an element takes: every element, or those of `keys`
  // and of the groups named `groups`, no key reached twice.
  struct Content {
    bool any = false;
    std::vector<std::u16string> keys;
    std::vector<std::u16string> groups;
  };

  // The index of the file of the namespace `uri`, or the count of files.
  std::size_t fileOf(const std::u16string& uri) const;

  const SchemaName& nameOf(const std::u16string& key) const;

  // The prefix of the namespace of the file `file`, empty for none; `xml`
  // for the XML namespace, which no other prefix may be bound to.
  std::string prefixOf(std::size_t file) const;

  // Binds the prefix of the file `file` to its namespace in `root`; `xml`
  // is bound already.
  void bindPrefix(XmlOut::Attributes& root, std::size_t file) const;

  // `local` of the namespace `uri`, as a QName of a schema file.
  std::string qName(const std::u16string& uri, std::string_view local) const;

  std::string refOf(const std::u16string& key) const;

  // The children that `element` takes, as its declaration writes them.
  Content contentOf(const ElementDescription& element) const;

  std::string writeFile(std::size_t file);

  // The keys of the group `name` that name elements, in key order.
  std::vector<std::u16string> groupKeys(const std::u16string& name) const;

  static void documentation(XmlOut& out, const std::string& text);

  void writeElement(XmlOut& out, const ElementDescription& element,
                    std::size_t index);

  void writeAttributes(XmlOut& out, const ElementDescription& element,
                       const std::u16string& uri) const;

  // Writes a key for each required attribute of `element`, named `name`,
  // that may be in no namespace or in the element's: one of the two, not
  // both.
  void writeKeys(XmlOut& out, const ElementDescription& element,
                 const SchemaName& name);

  // Writes the attributes of the namespace `uri`, which its elements refer
  // to.
  void writeGlobalAttributes(XmlOut& out, const std::u16string& uri) const;

  // The attributes in the namespace `uri` that its elements declare, as
  // `{uri}local` or as `local` that they read from that namespace too, each
  // with its type, or with none (any value) when declarations of it differ,
  // by local name.
  std::map<std::u16string, std::optional<SchemaType>> globalAttributes(
      const std::u16string& uri) const;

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
}  // namespace xmlfactory

#endif  // XMLFACTORY_SRC_SCHEMA_XML_SCHEMA_WRITER_H_
