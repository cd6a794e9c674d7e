#include "kits/style/svg/document.h"

#include <cmath>

#include "kits/style/svg/renderer.h"
#include "kits/style/svg/transforms.h"

using svg::internal::XmlReader;

namespace {

bool ReadMetaData(XmlReader& reader, SVGDocument& document) {
  const auto attributes = reader.readAttributes();
  if (!attributes) return false;
  const auto width = attributes->extent("width");
  const auto height = attributes->extent("height");
  if (!width || !height) return false;
  document.imageSize = {width->value, height->value};
  document.viewBox = svg::internal::ParseViewBox(attributes->text("viewBox")).value_or(CGRectNull);
  return true;
}

}  // namespace

std::optional<SVGDocument> TKVx_SVGDocumentCreateFromData(std::string_view data, const char* name) {
  SVGDocument document = {.data = data, .name = name};
  XmlReader reader(data);
  for (XmlReader::Node node; (node = reader.next()) != XmlReader::Node::kEndOfDocument;) {
    if (node == XmlReader::Node::kError) return std::nullopt;
    if (node != XmlReader::Node::kStartTag || reader.name() != "svg") continue;
    if (!ReadMetaData(reader, document)) return std::nullopt;
    break;
  }
  return document;
}

double TKVx_SVGDocumentGetImageAspectRatio(const SVGDocument& document) {
  const CGSize box = document.viewBox.size;
  return box.width == 0 ? 1 : box.height / box.width;
}

CGImage TKVx_SVGDocumentCreateCGImage(const SVGDocument& document, const SVGCSS* css, CGSize pixels) {
  CGContext context({std::floor(pixels.width), std::floor(pixels.height)}, /*scale=*/1);
  if (!context) return nullptr;
  svg::internal::Renderer renderer(context, css ? *css : SVGCSS());
  return renderer.Render(XmlReader(document.data, document.name)) ? context.makeCGImage() : nullptr;
}
