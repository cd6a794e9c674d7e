#include "kits/style/svg/gradient.h"

#include <algorithm>

#include "kits/style/svg/transforms.h"

namespace svg::internal {
namespace {

double Percent(double value) { return EvaluateLength({value, Length::Unit::kPercent}); }

}  // namespace

Gradient::Gradient(CGGradient::Shape shape, const Attributes& attributes)
    : id_(attributes.text("id")),
      userSpace_(attributes.text("gradientUnits") == "userSpaceOnUse"),
      paint_{.shape = shape, .transform = ParseTransformList(attributes.text("gradientTransform"))} {
  const auto coordinate = [&](std::string_view name, double fallback) {
    const std::optional<Length> length = attributes.length(name);
    return length ? EvaluateLength(*length) : fallback;
  };
  if (shape == CGGradient::Shape::kLinear) {
    paint_.start = {coordinate("x1", 0), coordinate("y1", 0)};
    paint_.end = {coordinate("x2", Percent(100)), coordinate("y2", 0)};
  } else {
    paint_.end = {coordinate("cx", Percent(50)), coordinate("cy", Percent(50))};
    paint_.start = {coordinate("fx", paint_.end.x), coordinate("fy", paint_.end.y)};
    paint_.endRadius = coordinate("r", Percent(50));
  }
}

void Gradient::addStop(const Attributes& attributes, const UIColor& color) {
  const std::optional<Length> offset = attributes.length("offset");
  if (!offset || (offset->unit != Length::Unit::kNone && offset->unit != Length::Unit::kPercent)) return;
  const double location = offset->unit == Length::Unit::kPercent ? offset->value / 100 : offset->value;
  const double previous = paint_.stops.empty() ? 0 : paint_.stops.back().location;
  paint_.stops.push_back({std::clamp(location, previous, 1.0), color});
}

CGGradient Gradient::paintFor(const CGRect& bounds) const {
  CGGradient paint = paint_;
  if (!userSpace_) paint.transform = paint.transform.concatenating(CGAffineTransformToNormalizeRect(bounds));
  return paint;
}

}  // namespace svg::internal
