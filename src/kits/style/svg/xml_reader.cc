#include "kits/style/svg/xml_reader.h"

#include <limits>
#include <mutex>

#include <libxml/xmlreader.h>

namespace svg::internal {
namespace {

/// Documents come from servers. Never add XML_PARSE_NOENT: substituting entities reads local files.
constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

xmlTextReader* Open(std::string_view text, const char* baseURL) {
  static std::once_flag initialized;
  std::call_once(initialized, xmlInitParser);
  if (text.size() > std::numeric_limits<int>::max()) return nullptr;
  return xmlReaderForMemory(text.data(), static_cast<int>(text.size()), baseURL, nullptr, kOptions);
}

std::string_view View(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

}  // namespace

XmlReader::XmlReader(std::string_view text, const char* baseURL) : reader_(Open(text, baseURL), xmlFreeTextReader) {}

XmlReader::Node XmlReader::next() {
  const int status = reader_ ? xmlTextReaderRead(reader_.get()) : -1;
  if (status <= 0) return status == 0 ? Node::kEndOfDocument : Node::kError;
  switch (xmlTextReaderNodeType(reader_.get())) {
    case XML_READER_TYPE_ELEMENT:
      return Node::kStartTag;
    case XML_READER_TYPE_END_ELEMENT:
      return Node::kEndTag;
    case XML_READER_TYPE_TEXT:
      return Node::kText;
    default:
      return Node::kOther;
  }
}

std::string_view XmlReader::name() const { return View(xmlTextReaderConstName(reader_.get())); }

std::string_view XmlReader::value() const { return View(xmlTextReaderConstValue(reader_.get())); }

bool XmlReader::isEmptyElement() const { return xmlTextReaderIsEmptyElement(reader_.get()) == 1; }

std::optional<Attributes> XmlReader::readAttributes() {
  Attributes attributes;
  int status;
  while ((status = xmlTextReaderMoveToNextAttribute(reader_.get())) == 1)
    attributes.entries.emplace_back(name(), value());
  if (status < 0) return std::nullopt;
  return attributes;
}

}  // namespace svg::internal
