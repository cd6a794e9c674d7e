#include "kits/style/svg/renderer.h"

#include "kits/style/svg/shapes.h"
#include "kits/style/svg/transforms.h"
#include "platform/graphics/stroke_bounds.h"

namespace svg::internal {
namespace {

/// The properties that a style attribute may set.
constexpr std::string_view kStyleProperties[] = {"fill",         "fill-opacity", "stop-color",
                                                 "stop-opacity", "stroke",       "stroke-opacity"};

std::optional<CGGradient::Shape> GradientShapeOf(std::string_view element) {
  if (element == "linearGradient") return CGGradient::Shape::kLinear;
  if (element == "radialGradient") return CGGradient::Shape::kRadial;
  return std::nullopt;
}

}  // namespace

bool Renderer::Render(XmlReader reader) {
  while (true) {
    switch (reader.next()) {
      case XmlReader::Node::kStartTag:
        if (!ReadElement(reader)) return false;
        break;
      case XmlReader::Node::kEndTag:
        EndElement();
        break;
      case XmlReader::Node::kText:
        if (top().styleText) top().styleText = reader.value();
        break;
      case XmlReader::Node::kOther:
        break;
      case XmlReader::Node::kEndOfDocument:
        return true;
      case XmlReader::Node::kError:
        return false;
    }
  }
}

bool Renderer::ReadElement(XmlReader& reader) {
  const std::string name(reader.name());
  const bool closesItself = reader.isEmptyElement();
  const std::optional<Attributes> attributes = reader.readAttributes();
  if (!attributes) return false;
  BeginElement(name, *attributes);
  if (closesItself) EndElement();
  return true;
}

void Renderer::BeginElement(const std::string& name, const Attributes& attributes) {
  states_.push_back({.element = name, .graphics = top().graphics, .insideDefs = top().insideDefs || name == "defs"});
  context_.saveGState();
  ProcessCommonAttributes(attributes);

  if (name == "svg") {
    ProcessSvgElement(attributes);
  } else if (const auto shape = GradientShapeOf(name)) {
    pendingGradient_.emplace(*shape, attributes);
  } else if (name == "stop") {
    if (pendingGradient_) pendingGradient_->addStop(attributes, top().graphics.stop.plainColor());
  } else if (name == "style") {
    if (const std::string_view type = attributes.text("type"); type.empty() || type == "text/css") top().styleText = "";
  } else if (!top().insideDefs) {
    PaintElement(OutlineOfElement(name, attributes));
  }
}

void Renderer::EndElement() {
  if (states_.size() == 1) return;
  if (pendingGradient_ && GradientShapeOf(top().element)) {
    gradients_.insert_or_assign(pendingGradient_->id(), *pendingGradient_);
    pendingGradient_.reset();
  }
  if (top().styleText) {
    if (const std::optional<SVGCSS> sheet = TKVx_SVGCSSCreateWithData(*top().styleText)) SVGCSSMerge(*sheet, css_);
  }
  if (top().beganLayer) context_.endTransparencyLayer();
  context_.restoreGState();
  states_.pop_back();
}

void Renderer::ProcessCommonAttributes(const Attributes& attributes) {
  // Later sources win: attributes, then the class's rule, then the style attribute.
  GraphicsState& graphics = top().graphics;
  for (const auto& [name, value] : attributes.entries) graphics.ProcessAttribute(name, value);
  if (const auto rule = css_.find(attributes.text("class")); rule != css_.end()) {
    for (const auto& [name, value] : rule->second) graphics.ProcessStyle(name, value);
  }
  for (StyleIterator style(attributes.text("style"), kStyleProperties); style.Next();) {
    graphics.ProcessStyle(style.name(), style.value());
  }

  context_.concatCTM(ParseTransformList(attributes.text("transform")));
  if (const std::optional<double> opacity = attributes.number("opacity")) {
    context_.setAlpha(*opacity);
    context_.beginTransparencyLayer();
    top().beganLayer = true;
  }
}

void Renderer::ProcessSvgElement(const Attributes& attributes) {
  const CGSize size = {attributes.extent("width").value_or(Length()).value,
                       attributes.extent("height").value_or(Length()).value};
  if (size.isEmpty()) return;
  const bool isOutermost = states_.size() == 2;
  const CGSize viewport = isOutermost ? context_.size() : size;
  context_.clipToRect({CGPointZero, viewport});

  const std::optional<CGRect> viewBox = ParseViewBox(attributes.text("viewBox"));
  if (!viewBox && !isOutermost) return;
  const auto ratio = ParsePreserveAspectRatio(attributes.text("preserveAspectRatio")).value_or(PreserveAspectRatio());
  context_.concatCTM(
      CGAffineTransformForPreserveAspectRatio(ratio, viewBox.value_or(CGRect(CGPointZero, size)), viewport));
}

void Renderer::PaintElement(const CGPath& outline) {
  const GraphicsState& graphics = top().graphics;
  if (outline.isEmpty() || !graphics.display || !graphics.visible) return;

  if (const Gradient* gradient = FindGradient(graphics.fill.reference)) {
    context_.fillPath(outline, gradient->paintFor(outline.boundingBox()));
  } else if (graphics.fill.enabled && graphics.fill.reference.empty()) {
    context_.setFillColor(graphics.fill.plainColor());
    context_.fillPath(outline, graphics.fillRule);
  }

  if (!graphics.stroke.enabled) return;
  graphics.configureStroke(context_);
  if (const Gradient* gradient = FindGradient(graphics.stroke.reference)) {
    // The gradient spans the outline of the stroke, caps, joins and dashes included.
    const CGRect strokeBounds =
        CGPathGetBoundingBoxOfStroke(outline, graphics.lineWidth, graphics.lineCap, graphics.lineJoin,
                                     graphics.miterLimit, graphics.dashOffset, graphics.dashes);
    if (!strokeBounds.isNull()) context_.strokePath(outline, gradient->paintFor(strokeBounds));
  } else if (graphics.stroke.reference.empty()) {
    context_.strokePath(outline);
  }
}

const Gradient* Renderer::FindGradient(std::string_view reference) const {
  if (reference.empty()) return nullptr;
  const auto found = gradients_.find(reference.substr(1));
  return found == gradients_.end() ? nullptr : &found->second;
}

}  // namespace svg::internal
