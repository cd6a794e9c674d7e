#include "map_framework/geometry/clipper2d.h"

#include <algorithm>

namespace tkvcore::model {
namespace {

/// A part of a segment, as fractions of its length.
struct Fractions {
  double enter = 0;
  double leave = 1;

  bool isEmpty() const { return enter >= leave; }

  /// Keeps only where `start + fraction * delta` lies in [low, high].
  void limit(double start, double delta, double low, double high) {
    if (delta == 0) {
      if (start < low || start > high) leave = enter;
      return;
    }
    const double atLow = (low - start) / delta;
    const double atHigh = (high - start) / delta;
    enter = std::max(enter, std::min(atLow, atHigh));
    leave = std::min(leave, std::max(atLow, atHigh));
  }
};

}  // namespace

std::vector<ClippedPiece> Clipper2D::Clip(PolylineSpan2D span) const {
  std::vector<ClippedPiece> pieces;
  if (!region_.IsValid()) return pieces;
  const Point2D center = region_.center();
  bool continuesPiece = false;
  for (int i = 0; i + 1 < std::ssize(span); ++i) {
    const Point2D a = span[i];
    const Point2D b = span[i + 1];
    const TKVVector2d way = TKVPoint2DOffset(a, b);
    Fractions inside;
    inside.limit(center.x + TKVPoint2DOffset(center, a).x, way.x, region_.min.x, region_.max.x);
    inside.limit(a.y, way.y, region_.min.y, region_.max.y);
    if (inside.isEmpty()) {
      continuesPiece = false;
      continue;
    }
    if (!continuesPiece) pieces.push_back({{inside.enter == 0 ? a : TKVPoint2DInterpolate(a, b, inside.enter)}, {i}});
    continuesPiece = inside.leave == 1;
    pieces.back().vertices.push_back(continuesPiece ? b : TKVPoint2DInterpolate(a, b, inside.leave));
    pieces.back().vertexIndices.push_back(i + 1);
  }
  return pieces;
}

}  // namespace tkvcore::model
