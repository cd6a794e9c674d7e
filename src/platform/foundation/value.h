#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace foundation {

/// A tree of plain data, as settings, property lists and archives store it. Strings also carry binary data.
class Value {
 public:
  using Array = std::vector<Value>;
  using Dictionary = std::map<std::string, Value, std::less<>>;

  Value() = default;
  Value(bool value) : data_(value) {}
  template <std::integral Integer>
  Value(Integer value) : data_(static_cast<int64_t>(value)) {}
  Value(double value) : data_(value) {}
  Value(const char* value) : data_(std::string(value)) {}
  Value(std::string value) : data_(std::move(value)) {}
  Value(Array value) : data_(std::move(value)) {}
  Value(Dictionary value) : data_(std::move(value)) {}

  bool isNull() const { return data_.index() == 0; }

  /// The content when it is a `T` (bool, int64_t, double, std::string, Array or Dictionary), else null.
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&data_);
  }

  /// The entry under `key` when this is a dictionary that has one, else null.
  const Value* find(std::string_view key) const;

  // Lenient readings: numbers, booleans and numeric texts convert into each other; anything else is zero.
  bool toBool() const;
  int64_t toInteger() const;
  double toDouble() const;
  /// A string, or the text of a number.
  std::optional<std::string> toString() const;

  bool operator==(const Value& other) const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, Array, Dictionary> data_;
};

/// A compact, checksummed binary form that keeps every value exactly.
std::string SerializeValue(const Value& value);
/// Empty when the bytes are truncated or damaged.
std::optional<Value> ParseValue(std::string_view bytes);

}  // namespace foundation
