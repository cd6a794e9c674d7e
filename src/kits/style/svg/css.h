#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Style rules by class name, without the dot. Each class has (property, value) pairs in order of application.
using SVGCSS = std::map<std::string, std::vector<std::pair<std::string, std::string>>, std::less<>>;

/// Reads rules of the form ".name{property:value;…}". Any other selector, or a comment, fails the whole sheet.
std::optional<SVGCSS> TKVx_SVGCSSCreateWithData(std::string_view text);

namespace svg::internal {

/// Appends the rules of `source`, so that they win over those already there.
void SVGCSSMerge(const SVGCSS& source, SVGCSS& destination);

/// Reads "name: value; …", skipping the properties that are not allowed. Borrows both arguments.
class StyleIterator {
 public:
  StyleIterator(std::string_view text, std::span<const std::string_view> allowed) : text_(text), allowed_(allowed) {}

  bool Next();
  std::string_view name() const { return name_; }
  std::string_view value() const { return value_; }

 private:
  std::string_view text_;
  std::span<const std::string_view> allowed_;
  std::string_view name_;
  std::string_view value_;
};

}  // namespace svg::internal
