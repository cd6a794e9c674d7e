#include "kits/style/svg/path_data.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include <absl/strings/ascii.h>

#include "kits/style/svg/values.h"

namespace svg::internal {
namespace {

using enum PathCommandType;

/// In the order of `PathCommandType`.
constexpr std::string_view kCommandLetters = "mlhvcsqtaz";

struct CircularArc {
  CGPoint center;
  double radius;
  double startAngle;
  double sweep;
};

/// The arc of a unit circle between two points; the circle grows when they are too far apart for it.
std::optional<CircularArc> SvgArcToCgArc(CGPoint start, CGPoint end, bool largeArc, bool increasing) {
  if (start == end) return std::nullopt;
  const CGPoint chord = end - start;
  const double length = std::hypot(chord.x, chord.y);
  const double halfLength = length / 2;
  const double radius = std::max(1.0, halfLength);
  const double offset = std::sqrt(radius * radius - halfLength * halfLength) * (largeArc == increasing ? 1 : -1);
  const CGPoint center = (start + end) * 0.5 + CGPoint{chord.y, -chord.x} * (offset / length);

  const auto angleOf = [&](CGPoint point) { return std::atan2(point.y - center.y, point.x - center.x); };
  double sweep = angleOf(end) - angleOf(start);
  if (!std::isfinite(sweep)) return std::nullopt;
  if (increasing && sweep < 0) sweep += 2 * std::numbers::pi;
  if (!increasing && sweep > 0) sweep -= 2 * std::numbers::pi;
  return CircularArc{center, radius, angleOf(start), sweep};
}

bool AddEllipticalArcToPath(const PathCommand& command, CGPath& path) {
  const CGAffineTransform fromCircle = CGAffineTransform::rotation(DegreesToRadians(command.rotationDegrees))
                                           .scaledBy(command.radii.width, command.radii.height);
  const std::optional<CGAffineTransform> toCircle = fromCircle.inverted();
  if (!toCircle) return false;
  const std::optional<CircularArc> arc = SvgArcToCgArc(toCircle->apply(path.currentPoint()),
                                                       toCircle->apply(command.point), command.largeArc, command.sweep);
  if (arc) path.addRelativeArc(arc->center, arc->radius, arc->startAngle, arc->sweep, fromCircle);
  return arc.has_value();
}

}  // namespace

bool PathDataIterator::Next() {
  usedUp_ = usedUp_ || !ReadCommand();
  return !usedUp_;
}

bool PathDataIterator::ReadCommand() {
  ConsumeWhitespace(text_);
  if (text_.empty() && !std::exchange(closeAtEnd_, false)) return false;

  const std::optional<PathCommandType> type = text_.empty() ? kClosePath : ConsumeCommandType();
  if (!type || !ConsumeArguments(*type)) return false;
  command_.type = *type;
  if (*type == kMoveTo) subpathStart_ = command_.point;
  return true;
}

std::optional<PathCommandType> PathDataIterator::ConsumeCommandType() {
  if (format_ == PathDataFormat::kPoints) {
    if (command_.type == kClosePath) return kMoveTo;
  } else if (const std::optional<char> letter = ConsumeAlpha(text_)) {
    absolute_ = absl::ascii_isupper(*letter);
    const size_t index = kCommandLetters.find(absl::ascii_tolower(*letter));
    if (index == std::string_view::npos) return std::nullopt;
    return static_cast<PathCommandType>(index);
  }
  // Numbers without a letter repeat the last command.
  if (command_.type == kClosePath) return std::nullopt;
  ConsumeNumberDelimiter(text_);
  return command_.type == kMoveTo ? kLineTo : command_.type;
}

bool PathDataIterator::ConsumeArguments(PathCommandType type) {
  const PathCommandType previous = command_.type;
  CGPoint& point = command_.point;
  CGPoint& control1 = command_.control1;
  CGPoint& control2 = command_.control2;
  switch (type) {
    case kMoveTo:
    case kLineTo:
      return ConsumePoints({&point});
    case kHorizontalLineTo:
    case kVerticalLineTo: {
      const std::optional<double> value = ConsumeFloat(text_);
      double& coordinate = type == kHorizontalLineTo ? point.x : point.y;
      if (value) coordinate = absolute_ ? *value : coordinate + *value;
      return value.has_value();
    }
    case kCubicBezier:
      return ConsumePoints({&control1, &control2, &point});
    case kSmoothCubicBezier:
      control1 = previous == kCubicBezier || previous == kSmoothCubicBezier ? point * 2 - control2 : point;
      return ConsumePoints({&control2, &point});
    case kQuadBezier:
      return ConsumePoints({&control1, &point});
    case kSmoothQuadBezier:
      control1 = previous == kQuadBezier || previous == kSmoothQuadBezier ? point * 2 - control1 : point;
      return ConsumePoints({&point});
    case kEllipticalArc:
      return ConsumeArcArguments();
    case kClosePath:
      point = subpathStart_;
      return true;
  }
  return false;
}

bool PathDataIterator::ConsumeArcArguments() {
  std::array<double, 3> ellipse;
  if (!ConsumeFloats(text_, ellipse) || ellipse[0] == 0 || ellipse[1] == 0) return false;
  command_.radii = {std::abs(ellipse[0]), std::abs(ellipse[1])};
  command_.rotationDegrees = ellipse[2];
  for (bool* flag : {&command_.largeArc, &command_.sweep}) {
    ConsumeNumberDelimiter(text_);
    const std::optional<bool> value = ConsumeFlag(text_);
    if (!value) return false;
    *flag = *value;
  }
  ConsumeNumberDelimiter(text_);
  return ConsumePoints({&command_.point});
}

bool PathDataIterator::ConsumePoints(std::initializer_list<CGPoint*> points) {
  std::array<double, 6> numbers;
  if (!ConsumeFloats(text_, std::span(numbers).first(2 * points.size()))) return false;
  const CGPoint base = absolute_ ? CGPointZero : command_.point;
  for (const double* pair = numbers.data(); CGPoint * point : points) {
    *point = base + CGPoint{pair[0], pair[1]};
    pair += 2;
  }
  return true;
}

CGPath ProcessPathData(PathDataIterator commands) {
  CGPath path;
  while (commands.Next()) {
    const PathCommand& command = commands.command();
    switch (command.type) {
      case kMoveTo:
        path.moveTo(command.point);
        break;
      case kLineTo:
      case kHorizontalLineTo:
      case kVerticalLineTo:
        path.addLineTo(command.point);
        break;
      case kCubicBezier:
      case kSmoothCubicBezier:
        path.addCurveTo(command.control1, command.control2, command.point);
        break;
      case kQuadBezier:
      case kSmoothQuadBezier:
        path.addQuadCurveTo(command.control1, command.point);
        break;
      case kEllipticalArc:
        if (!AddEllipticalArcToPath(command, path)) return path;
        break;
      case kClosePath:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

}  // namespace svg::internal
