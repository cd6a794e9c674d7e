#pragma once

#include <optional>
#include <string_view>

#include "kits/style/svg/css.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/geometry.h"

/// An SVG text and the size it declares. It borrows its bytes and its name, and may be drawn from several
/// threads at once.
///
/// The subset that icons use is drawn: shapes, paths, groups, transforms, opacity, gradients and class styles.
/// Text, images, use, clip paths, masks, markers and filters are not. A transform's name must touch its "(",
/// and lengths of shapes take no units.
struct SVGDocument {
  std::string_view data;
  /// The base URL, or null.
  const char* name = nullptr;
  /// The numbers of "width" and "height", whatever their units.
  CGSize imageSize = {100, 100};
  CGRect viewBox = CGRectNull;
};

/// Reads only as far as the first svg element. None when the XML, the width or the height is broken.
std::optional<SVGDocument> TKVx_SVGDocumentCreateFromData(std::string_view data, const char* name = nullptr);

inline CGSize TKVx_SVGDocumentGetImageSize(const SVGDocument& document) { return document.imageSize; }
/// The view box's height over its width; 1 without a view box.
double TKVx_SVGDocumentGetImageAspectRatio(const SVGDocument& document);

/// Draws at a size rounded down to whole pixels. The document's own rules win over those of `css`, which may be
/// null. Null when the size is empty or the XML is broken.
CGImage TKVx_SVGDocumentCreateCGImage(const SVGDocument& document, const SVGCSS* css, CGSize pixels);
