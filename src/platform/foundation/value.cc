#include "platform/foundation/value.h"

#include <bit>

#include <absl/strings/numbers.h>
#include <absl/strings/str_cat.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <zlib.h>

#include "util/saturating_cast.h"

namespace foundation {
namespace {

using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;

// The binary form: the magic, one tagged value, and a CRC-32 of both.
constexpr std::string_view kMagic = "VBL1";
constexpr size_t kChecksumSize = 4;
constexpr int kMaxDepth = 100;
enum Tag : uint32_t { kNull, kFalse, kTrue, kInteger, kDouble, kString, kArray, kDictionary };

std::string Checksum(std::string_view bytes) {
  std::string checksum(kChecksumSize, '\0');
  CodedOutputStream::WriteLittleEndian32ToArray(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
                                                reinterpret_cast<uint8_t*>(checksum.data()));
  return checksum;
}

void WriteString(const std::string& text, CodedOutputStream& out) {
  out.WriteVarint64(text.size());
  out.WriteString(text);
}

void Write(const Value& value, CodedOutputStream& out) {
  if (const auto* flag = value.as<bool>()) {
    out.WriteVarint32(*flag ? kTrue : kFalse);
  } else if (const auto* integer = value.as<int64_t>()) {
    out.WriteVarint32(kInteger);
    out.WriteVarint64(static_cast<uint64_t>(*integer));
  } else if (const auto* number = value.as<double>()) {
    out.WriteVarint32(kDouble);
    out.WriteLittleEndian64(std::bit_cast<uint64_t>(*number));
  } else if (const auto* text = value.as<std::string>()) {
    out.WriteVarint32(kString);
    WriteString(*text, out);
  } else if (const auto* array = value.as<Value::Array>()) {
    out.WriteVarint32(kArray);
    out.WriteVarint64(array->size());
    for (const Value& element : *array) Write(element, out);
  } else if (const auto* dictionary = value.as<Value::Dictionary>()) {
    out.WriteVarint32(kDictionary);
    out.WriteVarint64(dictionary->size());
    for (const auto& [key, element] : *dictionary) {
      WriteString(key, out);
      Write(element, out);
    }
  } else {
    out.WriteVarint32(kNull);
  }
}

std::optional<std::string> ReadString(CodedInputStream& in) {
  int size = 0;
  std::string text;
  if (!in.ReadVarintSizeAsInt(&size) || size > in.BytesUntilLimit() || !in.ReadString(&text, size)) return std::nullopt;
  return text;
}

std::optional<Value> Read(CodedInputStream& in, int depth);

std::optional<Value> ReadArray(CodedInputStream& in, int depth) {
  uint64_t count = 0;
  if (!in.ReadVarint64(&count)) return std::nullopt;
  Value::Array array;
  while (count-- > 0) {
    auto element = Read(in, depth + 1);
    if (!element) return std::nullopt;
    array.push_back(*std::move(element));
  }
  return Value(std::move(array));
}

std::optional<Value> ReadDictionary(CodedInputStream& in, int depth) {
  uint64_t count = 0;
  if (!in.ReadVarint64(&count)) return std::nullopt;
  Value::Dictionary dictionary;
  while (count-- > 0) {
    auto key = ReadString(in);
    auto element = key ? Read(in, depth + 1) : std::nullopt;
    if (!element) return std::nullopt;
    dictionary.emplace(*std::move(key), *std::move(element));
  }
  return Value(std::move(dictionary));
}

std::optional<Value> Read(CodedInputStream& in, int depth) {
  uint32_t tag = 0;
  uint64_t bits = 0;
  if (depth > kMaxDepth || !in.ReadVarint32(&tag)) return std::nullopt;
  switch (tag) {
    case kNull:
      return Value();
    case kFalse:
    case kTrue:
      return Value(tag == kTrue);
    case kInteger:
      if (in.ReadVarint64(&bits)) return Value(bits);
      break;
    case kDouble:
      if (in.ReadLittleEndian64(&bits)) return Value(std::bit_cast<double>(bits));
      break;
    case kString:
      if (auto text = ReadString(in)) return Value(*std::move(text));
      break;
    case kArray:
      return ReadArray(in, depth);
    case kDictionary:
      return ReadDictionary(in, depth);
  }
  return std::nullopt;
}

}  // namespace

const Value* Value::find(std::string_view key) const {
  const auto* dictionary = as<Dictionary>();
  if (!dictionary) return nullptr;
  const auto entry = dictionary->find(key);
  return entry == dictionary->end() ? nullptr : &entry->second;
}

bool Value::toBool() const {
  bool flag = false;
  if (const auto* text = as<std::string>(); text && absl::SimpleAtob(*text, &flag)) return flag;
  return toDouble() != 0;
}

int64_t Value::toInteger() const {
  if (const auto* integer = as<int64_t>()) return *integer;
  int64_t parsed = 0;
  if (const auto* text = as<std::string>(); text && absl::SimpleAtoi(*text, &parsed)) return parsed;
  return util::SaturatingCast<int64_t>(toDouble());
}

double Value::toDouble() const {
  if (const auto* flag = as<bool>()) return *flag;
  if (const auto* integer = as<int64_t>()) return static_cast<double>(*integer);
  if (const auto* number = as<double>()) return *number;
  double parsed = 0;
  const auto* text = as<std::string>();
  return text && absl::SimpleAtod(*text, &parsed) ? parsed : 0;
}

std::optional<std::string> Value::toString() const {
  if (const auto* text = as<std::string>()) return *text;
  if (const auto* number = as<double>()) return absl::StrCat(*number);
  if (as<bool>() || as<int64_t>()) return absl::StrCat(toInteger());
  return std::nullopt;
}

bool Value::operator==(const Value& other) const { return data_ == other.data_; }

std::string SerializeValue(const Value& value) {
  std::string bytes(kMagic);
  {
    google::protobuf::io::StringOutputStream stream(&bytes);
    CodedOutputStream out(&stream);
    Write(value, out);
  }
  return bytes + Checksum(bytes);
}

std::optional<Value> ParseValue(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + kChecksumSize || bytes.size() > INT32_MAX) return std::nullopt;
  std::string_view body = bytes.substr(0, bytes.size() - kChecksumSize);
  if (!body.starts_with(kMagic) || !bytes.ends_with(Checksum(body))) return std::nullopt;
  body.remove_prefix(kMagic.size());
  CodedInputStream in(reinterpret_cast<const uint8_t*>(body.data()), static_cast<int>(body.size()));
  auto value = Read(in, 0);
  return in.BytesUntilLimit() == 0 ? std::move(value) : std::nullopt;
}

}  // namespace foundation
