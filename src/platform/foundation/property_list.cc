#include "platform/foundation/property_list.h"

#include <algorithm>
#include <memory>

#include <absl/strings/escaping.h>
#include <absl/strings/numbers.h>
#include <absl/strings/str_cat.h>
#include <absl/strings/str_format.h>
#include <absl/strings/str_replace.h>
#include <libxml/parser.h>

#include "platform/foundation/unicode.h"

namespace foundation {
namespace {

std::string_view NameOf(xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

/// Entity references are skipped, so a file cannot make us expand or fetch anything.
std::string TextOf(xmlNode* node) {
  std::string text;
  for (xmlNode* child = node->children; child; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      text += reinterpret_cast<const char*>(child->content);
    }
  }
  return text;
}

std::optional<Value> Read(xmlNode* node);

std::optional<Value> ReadArray(xmlNode* node) {
  Value::Array array;
  for (xmlNode* child = xmlFirstElementChild(node); child; child = xmlNextElementSibling(child)) {
    auto element = Read(child);
    if (!element) return std::nullopt;
    array.push_back(*std::move(element));
  }
  return Value(std::move(array));
}

std::optional<Value> ReadDictionary(xmlNode* node) {
  Value::Dictionary dictionary;
  for (xmlNode* key = xmlFirstElementChild(node); key;) {
    xmlNode* content = xmlNextElementSibling(key);
    auto element = NameOf(key) == "key" ? Read(content) : std::nullopt;
    if (!element) return std::nullopt;
    dictionary[TextOf(key)] = *std::move(element);
    key = xmlNextElementSibling(content);
  }
  return Value(std::move(dictionary));
}

std::optional<Value> Read(xmlNode* node) {
  if (!node) return std::nullopt;
  const std::string_view name = NameOf(node);
  if (name == "plist") return Read(xmlFirstElementChild(node));
  if (name == "array") return ReadArray(node);
  if (name == "dict") return ReadDictionary(node);
  if (name == "true" || name == "false") return Value(name == "true");
  const std::string text = TextOf(node);
  if (name == "string" || name == "date") return Value(text);
  if (int64_t integer = 0; name == "integer" && absl::SimpleAtoi(text, &integer)) return Value(integer);
  if (double number = 0; name == "real" && absl::SimpleAtod(text, &number)) return Value(number);
  if (std::string data; name == "data" && absl::Base64Unescape(text, &data)) return Value(data);
  return std::nullopt;
}

std::string Escaped(const std::string& text) {
  return absl::StrReplaceAll(text, {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}});
}

bool FitsInXML(const std::string& text) {
  return IsValidUTF8(text) && std::ranges::none_of(text, [](unsigned char c) { return c < ' ' && c != '\n'; });
}

void Write(const Value& value, std::string& out) {
  if (const auto* flag = value.as<bool>()) {
    out += *flag ? "<true/>\n" : "<false/>\n";
  } else if (const auto* integer = value.as<int64_t>()) {
    absl::StrAppend(&out, "<integer>", *integer, "</integer>\n");
  } else if (const auto* number = value.as<double>()) {
    absl::StrAppendFormat(&out, "<real>%.17g</real>\n", *number);
  } else if (const auto* text = value.as<std::string>()) {
    out += FitsInXML(*text) ? "<string>" + Escaped(*text) + "</string>\n"
                            : "<data>" + absl::Base64Escape(*text) + "</data>\n";
  } else if (const auto* array = value.as<Value::Array>()) {
    out += "<array>\n";
    for (const Value& element : *array) Write(element, out);
    out += "</array>\n";
  } else if (const auto* dictionary = value.as<Value::Dictionary>()) {
    out += "<dict>\n";
    for (const auto& [key, element] : *dictionary) {
      if (element.isNull()) continue;
      absl::StrAppend(&out, "<key>", Escaped(key), "</key>");
      Write(element, out);
    }
    out += "</dict>\n";
  }
}

}  // namespace

std::optional<Value> ParsePropertyList(std::string_view bytes) {
  if (auto value = ParseValue(bytes)) return value;
  if (bytes.size() > INT32_MAX) return std::nullopt;
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
      xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  return document ? Read(xmlDocGetRootElement(document.get())) : std::nullopt;
}

std::string PropertyListXML(const Value& value) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  Write(value, out);
  return out + "</plist>\n";
}

}  // namespace foundation
