#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/graphics/image.h"

struct TKVServerResource;

namespace foundation {
class Archive;
class ArchiveAccess;
}  // namespace foundation

/// One SVG icon from the server, drawn once for each size that is asked for. Not thread-safe.
class TKVx_XEJSVGResource {
 public:
  /// Completes a URL that has no scheme.
  static std::shared_ptr<TKVx_XEJSVGResource> resourceWithURL(std::string_view url);
  explicit TKVx_XEJSVGResource(std::string url) : url_(std::move(url)) {}

  const std::string& URL() const { return url_; }
  const std::string& svgData() const { return svgData_; }
  void setSvgData(std::string data);
  /// Takes the data of an SVG download of this URL, and ignores anything else.
  void updateWithServerResource(const TKVServerResource& resource);

  /// At the width in points, or at the height when the width is 0, in the document's proportions. No image until
  /// there is data that parses.
  UIImage imageWithSize(CGSize size) const;

  void fields(foundation::Archive& archive);
  bool operator==(const TKVx_XEJSVGResource& other) const { return url_ == other.url_ && svgData_ == other.svgData_; }

 private:
  friend class foundation::ArchiveAccess;
  TKVx_XEJSVGResource() = default;

  std::string url_;
  std::string svgData_;
  mutable std::map<std::pair<CGFloat, CGFloat>, UIImage> imagesBySize_;
};
