// An icon's SVG text, read and drawn small, with the text also read as a style sheet.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kits/style/svg/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<SVGCSS> css = TKVx_SVGCSSCreateWithData(text);
  if (const std::optional<SVGDocument> document = TKVx_SVGDocumentCreateFromData(text)) {
    TKVx_SVGDocumentGetImageAspectRatio(*document);
    TKVx_SVGDocumentCreateCGImage(*document, css ? &*css : nullptr, CGSize{24, 24});
  }
  return 0;
}
