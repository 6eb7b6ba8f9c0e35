// Builds scenes of shapes and text from XML files and prints each, or every
// error of a broken one as "name:line:column: kind: message", followed by
// the includes that lead to its file. With --schema, writes instead the
// scene's RELAX NG schema, its XML Schema files and its reference page,
// each from the vocabulary that scene.h declares.
// Usage: scene FILE...        (exit status 1 when a file fails)
//        scene --schema DIR   (writes DIR/scene.rng, DIR/scene*.xsd and
//                              DIR/scene-reference.md)
#include "scene.h"

#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include <xmlfactory/reference_writer.h>
#include <xmlfactory/relax_ng_writer.h>
#include <xmlfactory/xml_schema_writer.h>

namespace {

// Writes `text` to the file `path`; returns false when it cannot.
bool writeFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << "scene: cannot write " << path.string() << "\n";
  return false;
}

// Writes the schemas and the reference page of `vocabulary` into `dir`.
int writeSchemas(const xmlfactory::Vocabulary& vocabulary,
                 const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  bool written =
      writeFile(dir / "scene.rng", xmlfactory::writeRelaxNg(vocabulary));
  for (const auto& file : xmlfactory::writeXmlSchemas(vocabulary, "scene")) {
    written = writeFile(dir / file.fileName, file.text) && written;
  }
  const std::string page =
      "<!-- Written by `scene --schema DIR` from examples/scene/scene.h. -->\n"
      "\n"
      "# The scene vocabulary\n"
      "\n"
      "The elements of a scene file. Scene elements are in the namespace\n"
      "`urn:example:scene`, notes in `urn:example:meta`. Any element may be\n"
      "the root of a file; a scene's is a `Scene`, an included file's is\n"
      "usually a `Group`.\n"
      "\n" +
      xmlfactory::writeReference(vocabulary);
  written = writeFile(dir / "scene-reference.md", page) && written;
  return written ? 0 : 1;
}

// Builds each of `files` and prints it, or its errors; returns 1 when one
// fails.
int buildScenes(scene::SceneFactory& factory, char** files, int count) {
  int status = 0;
  for (int i = 0; i < count; ++i) {
    try {
      std::unique_ptr<scene::Part> made = factory.create(files[i]);
      std::cout << files[i] << ":\n";
      made->print(std::cout, 1);
    } catch (const xmlfactory::CreateError& error) {
      for (const xmlfactory::CreateError& each : error.errors()) {
        std::cout << xmlfactory::formatError(each) << "\n";
        // Innermost include first, as compilers write them.
        const auto& chain = each.includedFrom();
        for (auto place = chain.rbegin(); place != chain.rend(); ++place) {
          std::cout << "  included from " << place->document << ":"
                    << place->line << ":" << place->column << "\n";
        }
      }
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const bool schema = argc > 1 && std::strcmp(argv[1], "--schema") == 0;
  if (schema && argc != 3) {
    std::cerr << "usage: scene --schema DIR\n";
    return 2;
  }
  int status = 0;
  xercesc::XMLPlatformUtils::Initialize();
  {
    scene::SceneFactory factory;
    status = schema ? writeSchemas(factory.vocabulary(), argv[2])
                    : buildScenes(factory, argv + 1, argc - 1);
  }
  xercesc::XMLPlatformUtils::Terminate();
  return status;
}
