#ifndef XMLFACTORY_DETAIL_INCLUDE_PATH_H_
#define XMLFACTORY_DETAIL_INCLUDE_PATH_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <xmlfactory/create_error.h>

namespace xmlfactory {
namespace detail {

// The file that an include opens, resolved as the file system resolves it,
// and the name it goes by in errors: the including document's folder, as
// that document was named, joined with the path the include gives.
struct IncludeTarget {
  std::filesystem::path file;
  std::string name;
};

// Whether `path` is `root` or lies under it; both are resolved paths.
inline bool isWithin(const std::filesystem::path& path,
                     const std::filesystem::path& root) {
  auto inPath = path.begin();
  for (const auto& piece : root) {
    if (inPath == path.end() || *inPath != piece) return false;
    ++inPath;
  }
  return true;
}

// Appends `path` to `message` on one line: a line break as a space.
inline std::string& appendOneLine(std::string& message, std::string_view path) {
  for (const char c : path) message += c == '\n' || c == '\r' ? ' ' : c;
  return message;
}

// Throws that the include `href` is refused (kind `kind`).
[[noreturn]] inline void refuseInclude(const char* what, std::string_view href,
                                       CreateError::Kind kind) {
  std::string message(what);
  throw CreateError(appendOneLine(message.append(" : href="), href), kind);
}

// Resolves `href`, a relative path in UTF-8, against `folder`, the resolved
// folder of the including document, whose name's folder is `folderName`.
// The result must be a regular file that stays in `root`, a resolved
// folder: a path that is absolute, that leaves the root through "..", or
// that leads out of it through a symbolic link is refused. An empty `root`
// refuses every include.
inline IncludeTarget resolveInclude(const std::filesystem::path& root,
                                    const std::filesystem::path& folder,
                                    const std::filesystem::path& folderName,
                                    std::string_view href) {
  namespace fs = std::filesystem;
  const fs::path relative{std::string(href)};
  if (root.empty() || relative.has_root_path() ||
      !isWithin((folder / relative).lexically_normal(), root)) {
    refuseInclude("Include refused.", href, CreateError::Kind::kIncludeRefused);
  }
  std::error_code error;
  fs::path file = fs::weakly_canonical(folder / relative, error);
  if (error) {
    refuseInclude("Include not found.", href,
                  CreateError::Kind::kIncludeNotFound);
  }
  if (!isWithin(file, root)) {
    refuseInclude("Include refused.", href, CreateError::Kind::kIncludeRefused);
  }
  const fs::file_type type = fs::status(file, error).type();
  if (type != fs::file_type::regular) {
    refuseInclude(type == fs::file_type::not_found ? "Include not found."
                                                   : "Include not a file.",
                  href, CreateError::Kind::kIncludeNotFound);
  }
  return {std::move(file), (folderName / relative).lexically_normal().string()};
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_INCLUDE_PATH_H_
