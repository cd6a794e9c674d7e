#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "kits/style/svg/attributes.h"

struct _xmlTextReader;

namespace svg::internal {

/// Streams the nodes of an XML text, which it borrows. It opens no file or address that the text names.
class XmlReader {
 public:
  enum class Node { kStartTag, kEndTag, kText, kOther, kEndOfDocument, kError };

  explicit XmlReader(std::string_view text, const char* baseURL = nullptr);

  Node next();

  // These describe the current node, until the next call of `next` or `readAttributes`.
  std::string_view name() const;
  std::string_view value() const;
  /// Whether a start tag closes itself, so that no end tag follows.
  bool isEmptyElement() const;

  /// None when the reader fails.
  std::optional<Attributes> readAttributes();

 private:
  std::unique_ptr<_xmlTextReader, void (*)(_xmlTextReader*)> reader_;
};

}  // namespace svg::internal
