#include "kits/style/svg/graphics_state.h"

#include <algorithm>

namespace svg::internal {
namespace {

template <typename Value>
using Keyword = std::pair<std::string_view, Value>;

constexpr Keyword<CGLineCap> kLineCaps[] = {
    {"butt", CGLineCap::kButt}, {"round", CGLineCap::kRound}, {"square", CGLineCap::kSquare}};
constexpr Keyword<CGLineJoin> kLineJoins[] = {
    {"miter", CGLineJoin::kMiter}, {"round", CGLineJoin::kRound}, {"bevel", CGLineJoin::kBevel}};
constexpr Keyword<FillRule> kFillRules[] = {{"nonzero", FillRule::kNonZero}, {"evenodd", FillRule::kEvenOdd}};
constexpr Keyword<bool> kVisibilities[] = {{"visible", true}, {"hidden", false}, {"collapse", false}};

template <typename Value, size_t N>
void ProcessKeyword(std::string_view text, const Keyword<Value> (&keywords)[N], Value& property) {
  for (const auto& [keyword, value] : keywords) {
    if (keyword == text) property = value;
  }
}

double ParseOpacity(std::string_view text, double fallback) {
  return std::clamp(ParseFloat(text).value_or(fallback), 0.0, 1.0);
}

void ProcessFillOrStrokeValue(std::string_view text, Paint& paint) {
  const std::optional<RgbColor> color = ParseRgbColor(text);
  const std::optional<std::string_view> iri = ParseIri(text);
  if (!color && !iri && text != "none") return;
  paint.enabled = color || iri;
  paint.color = color.value_or(paint.color);
  paint.reference = iri.value_or("");
}

void ProcessDashArrayValue(std::string_view text, std::vector<double>& dashes) {
  const std::optional<std::vector<Length>> lengths = ParseLengths(text);
  if (lengths || text == "none") dashes.clear();
  if (lengths) std::ranges::transform(*lengths, std::back_inserter(dashes), &Length::value);
}

}  // namespace

void GraphicsState::ProcessStyle(std::string_view name, std::string_view value) {
  if (name == "fill") ProcessFillOrStrokeValue(value, fill);
  if (name == "fill-opacity") fill.opacity *= ParseOpacity(value, 1);
  if (name == "stroke") ProcessFillOrStrokeValue(value, stroke);
  if (name == "stroke-opacity") stroke.opacity *= ParseOpacity(value, 1);
  if (name == "stroke-width") lineWidth = ParseFloat(value).value_or(lineWidth);
  if (name == "stroke-linecap") ProcessKeyword(value, kLineCaps, lineCap);
  if (name == "stroke-linejoin") ProcessKeyword(value, kLineJoins, lineJoin);
  if (name == "stroke-miterlimit") miterLimit = ParseFloat(value).value_or(miterLimit);
  if (name == "stop-color") stop.color = ParseRgbColor(value).value_or(stop.color);
  if (name == "stop-opacity") stop.opacity = ParseOpacity(value, stop.opacity);
}

void GraphicsState::ProcessAttribute(std::string_view name, std::string_view value) {
  ProcessStyle(name, value);
  if (name == "fill-rule") ProcessKeyword(value, kFillRules, fillRule);
  if (name == "display" && value == "none") display = false;
  if (name == "visibility") ProcessKeyword(value, kVisibilities, visible);
  if (name == "stroke-dasharray") ProcessDashArrayValue(value, dashes);
  if (name == "stroke-dashoffset") dashOffset = ParseLength(value).value_or(Length{dashOffset}).value;
}

void GraphicsState::configureStroke(CGContext& context) const {
  context.setStrokeColor(stroke.plainColor());
  context.setLineWidth(lineWidth);
  context.setLineCap(lineCap);
  context.setLineJoin(lineJoin);
  context.setMiterLimit(miterLimit);
  context.setLineDash(dashOffset, dashes);
}

}  // namespace svg::internal
