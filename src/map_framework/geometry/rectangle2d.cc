#include "map_framework/geometry/rectangle2d.h"

#include <algorithm>

#include "util/saturating_cast.h"

namespace tkvcore::model {
namespace {

Point2D Shifted(Point2D point, int64_t dx, int64_t dy) {
  return {util::SaturatingCast<int32_t>(point.x + dx), util::SaturatingCast<int32_t>(point.y + dy)};
}

/// `rectangle` moved by whole worlds to where it is nearest to `anchor`.
Rectangle2D CopyNearest(const Rectangle2D& rectangle, const Rectangle2D& anchor) {
  const int64_t apart = int64_t{rectangle.center().x} - anchor.center().x;
  const int64_t shift = TKVWrapWorldX(apart) - apart;
  return {Shifted(rectangle.min, shift, 0), Shifted(rectangle.max, shift, 0)};
}

}  // namespace

Rectangle2D Rectangle2D::MakeWithPoints(Point2D a, Point2D b) {
  Rectangle2D rectangle;
  rectangle.UnionWithPoint(a);
  rectangle.UnionWithPoint(b);
  return rectangle;
}

Rectangle2D Rectangle2D::MakeAroundPoint(Point2D center, int32_t extent) {
  if (!center.IsValid()) return InvalidRectangle();
  const int64_t reach = std::min(extent, kTKVWorldSize);
  return {Shifted(center, -reach, -reach), Shifted(center, reach, reach)};
}

Point2D Rectangle2D::center() const { return Shifted(min, width() / 2, height() / 2); }

bool Rectangle2D::Contains(Point2D point) const { return point.IsValid() && Intersects({point, point}); }

bool Rectangle2D::Intersects(const Rectangle2D& other) const {
  if (!IsValid() || !other.IsValid()) return false;
  const Rectangle2D near = CopyNearest(other, *this);
  return near.min.x <= max.x && near.max.x >= min.x && near.min.y <= max.y && near.max.y >= min.y;
}

void Rectangle2D::UnionWithPoint(Point2D point) {
  if (point.IsValid()) UnionWithRectangle({point, point});
}

void Rectangle2D::UnionWithRectangle(const Rectangle2D& other) {
  if (!other.IsValid()) return;
  const Rectangle2D near = IsValid() ? CopyNearest(other, *this) : other;
  if (!IsValid()) *this = near;
  min = {std::min(min.x, near.min.x), std::min(min.y, near.min.y)};
  max = {std::max(max.x, near.max.x), std::max(max.y, near.max.y)};
}

}  // namespace tkvcore::model
