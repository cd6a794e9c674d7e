#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kits/style/svg/css.h"
#include "kits/style/svg/gradient.h"
#include "kits/style/svg/graphics_state.h"
#include "kits/style/svg/xml_reader.h"

namespace svg::internal {

/// Paints one document in a single pass, each shape as it is read. A gradient or a style rule must therefore
/// come before its use. Unknown elements act as groups.
class Renderer {
 public:
  Renderer(CGContext& context, SVGCSS css) : context_(context), css_(std::move(css)) {}

  /// False when the XML is broken anywhere.
  bool Render(XmlReader reader);

 private:
  /// An element that is open.
  struct State {
    std::string element = {};
    GraphicsState graphics = {};
    bool insideDefs = false;
    bool beganLayer = false;
    /// Collects the text of a style element that holds CSS.
    std::optional<std::string> styleText = {};
  };

  bool ReadElement(XmlReader& reader);
  void BeginElement(const std::string& name, const Attributes& attributes);
  void EndElement();
  void ProcessCommonAttributes(const Attributes& attributes);
  void ProcessSvgElement(const Attributes& attributes);
  void PaintElement(const CGPath& outline);
  const Gradient* FindGradient(std::string_view reference) const;

  State& top() { return states_.back(); }

  CGContext& context_;
  SVGCSS css_;
  std::vector<State> states_ = {State()};  // The first stands for the document itself.
  std::optional<Gradient> pendingGradient_;
  std::map<std::string, Gradient, std::less<>> gradients_;
};

}  // namespace svg::internal
