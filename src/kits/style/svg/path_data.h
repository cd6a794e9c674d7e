#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/graphics/path.h"

namespace svg::internal {

enum class PathDataFormat { kPoints, kPath };

enum class PathCommandType {
  kMoveTo,
  kLineTo,
  kHorizontalLineTo,
  kVerticalLineTo,
  kCubicBezier,
  kSmoothCubicBezier,
  kQuadBezier,
  kSmoothQuadBezier,
  kEllipticalArc,
  kClosePath,
};

/// One step of a path, in absolute coordinates.
struct PathCommand {
  PathCommandType type = PathCommandType::kClosePath;
  CGPoint point;  ///< Where the step ends.
  CGPoint control1;
  CGPoint control2;
  CGSize radii;
  double rotationDegrees = 0;
  bool largeArc = false;
  bool sweep = false;
};

/// Reads the "d" of a path or the "points" of a polygon, one command at a time.
class PathDataIterator {
 public:
  PathDataIterator(std::string_view text, PathDataFormat format, bool closeAtEnd = false)
      : text_(text), format_(format), closeAtEnd_(closeAtEnd), absolute_(format == PathDataFormat::kPoints) {}

  /// False at the end of the text and at the first error, and from then on.
  bool Next();
  const PathCommand& command() const { return command_; }

 private:
  bool ReadCommand();
  std::optional<PathCommandType> ConsumeCommandType();
  bool ConsumeArguments(PathCommandType type);
  bool ConsumeArcArguments();
  bool ConsumePoints(std::initializer_list<CGPoint*> points);

  std::string_view text_;
  PathDataFormat format_;
  bool closeAtEnd_;
  bool absolute_;
  PathCommand command_;  // Starts as a close, which no number may follow.
  CGPoint subpathStart_;
  bool usedUp_ = false;  // What follows an error is not read as though the error were not there.
};

/// The outline up to the first command that cannot be read or drawn.
CGPath ProcessPathData(PathDataIterator commands);

}  // namespace svg::internal
