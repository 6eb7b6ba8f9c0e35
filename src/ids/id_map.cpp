// The errors of a lookup by id, thrown out of line.
#include <string_view>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/id_map.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {
namespace detail {

XMLFACTORY_INLINE CreateError missingId(std::u16string_view id) {
  return (Message("Unknown id. : id=") << oneLine(id))
      .error(CreateError::Kind::kUnknownId);
}

XMLFACTORY_INLINE void unknownId(std::u16string_view id) {
  throw missingId(id);
}

XMLFACTORY_INLINE void wrongType(std::u16string_view id) {
  throw(Message("Wrong type. : id=") << oneLine(id))
      .error(CreateError::Kind::kWrongType);
}

}  // namespace detail
}  // namespace xmlfactory
