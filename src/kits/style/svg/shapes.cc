#include "kits/style/svg/shapes.h"

#include <numbers>

#include "kits/style/svg/path_data.h"

namespace svg::internal {
namespace {

CGPoint PointOf(const Attributes& attributes, std::string_view x, std::string_view y) {
  return {attributes.number(x).value_or(0), attributes.number(y).value_or(0)};
}

CGPath Circle(const Attributes& attributes) {
  const double radius = attributes.number("r").value_or(0);
  if (radius <= 0) return {};
  CGPath path;
  path.addArc(PointOf(attributes, "cx", "cy"), radius, 0, 2 * std::numbers::pi, /*decreasingAngles=*/true);
  path.closeSubpath();
  return path;
}

CGPath Ellipse(const Attributes& attributes) {
  const CGSize size = {2 * attributes.number("rx").value_or(0), 2 * attributes.number("ry").value_or(0)};
  return size.isEmpty() ? CGPath() : CGPath::withEllipse(CGRect::centeredAt(PointOf(attributes, "cx", "cy"), size));
}

CGPath Line(const Attributes& attributes) {
  CGPath path;
  path.moveTo(PointOf(attributes, "x1", "y1"));
  path.addLineTo(PointOf(attributes, "x2", "y2"));
  return path;
}

CGPath Rectangle(const Attributes& attributes) {
  const CGSize size = {attributes.number("width").value_or(0), attributes.number("height").value_or(0)};
  const double rx = attributes.number("rx").value_or(attributes.number("ry").value_or(0));
  const double ry = attributes.number("ry").value_or(rx);
  if (size.isEmpty() || rx < 0 || ry < 0) return {};
  CGPath path;
  path.addRoundedRect({PointOf(attributes, "x", "y"), size}, rx, ry);
  return path;
}

}  // namespace

CGPath OutlineOfElement(std::string_view name, const Attributes& attributes) {
  if (name == "path") return ProcessPathData({attributes.text("d"), PathDataFormat::kPath});
  if (name == "circle") return Circle(attributes);
  if (name == "ellipse") return Ellipse(attributes);
  if (name == "line") return Line(attributes);
  if (name == "rect") return Rectangle(attributes);
  if (name == "polygon" || name == "polyline") {
    return ProcessPathData({attributes.text("points"), PathDataFormat::kPoints, /*closeAtEnd=*/name == "polygon"});
  }
  return {};
}

}  // namespace svg::internal
