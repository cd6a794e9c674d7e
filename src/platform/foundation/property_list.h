#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace foundation {

/// Reads an XML property list, or the binary form of `SerializeValue`. Data and dates are read as strings.
std::optional<Value> ParsePropertyList(std::string_view bytes);

/// Writes an XML property list. Nulls are left out; a string that XML cannot hold is written as data.
std::string PropertyListXML(const Value& value);

}  // namespace foundation
