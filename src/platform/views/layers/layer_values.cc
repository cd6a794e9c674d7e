#include "platform/views/layers/layer_values.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <type_traits>

namespace {

/// A transform as a scale, then a rotation, then a translation.
struct Decomposed {
  explicit Decomposed(const CGAffineTransform& t)
      : scale{std::hypot(t.a, t.b), std::hypot(t.c, t.d)}, translation{t.tx, t.ty} {
    if (t.a * t.d < t.b * t.c) (t.a < t.d ? scale.x : scale.y) *= -1;
    angle = scale.x < 0 ? std::atan2(-t.b, -t.a) : std::atan2(t.b, t.a);
  }

  CGAffineTransform composed() const {
    return CGAffineTransform::translation(translation.x, translation.y).rotatedBy(angle).scaledBy(scale.x, scale.y);
  }

  CGPoint scale;
  CGPoint translation;
  double angle = 0;
};

std::monostate Blend(std::monostate, std::monostate, double) { return {}; }
double Blend(double a, double b, double t) { return std::lerp(a, b, t); }
CGPoint Blend(CGPoint a, CGPoint b, double t) { return {Blend(a.x, b.x, t), Blend(a.y, b.y, t)}; }
CGSize Blend(CGSize a, CGSize b, double t) { return {Blend(a.width, b.width, t), Blend(a.height, b.height, t)}; }
CGRect Blend(const CGRect& a, const CGRect& b, double t) {
  return {Blend(a.origin, b.origin, t), Blend(a.size, b.size, t)};
}

CGAffineTransform Blend(const CGAffineTransform& a, const CGAffineTransform& b, double t) {
  Decomposed from(a);
  const Decomposed to(b);
  from.scale = Blend(from.scale, to.scale, t);
  from.translation = Blend(from.translation, to.translation, t);
  from.angle += std::remainder(to.angle - from.angle, 2 * std::numbers::pi) * t;
  return from.composed();
}

UIColor Blend(const UIColor& a, const UIColor& b, double t) {
  // A tiled image has no channels to mix; its only components read as opaque black. It is shown at once.
  if (a.isPattern() || b.isPattern()) return b;
  return UIColor::withDynamicProvider([a, b, t = std::clamp(t, 0.0, 1.0)](const UITraitCollection& traits) {
    // An invisible end takes the other's hue, so that a fade does not pass through grey.
    const auto end = [&](const UIColor& color, const UIColor& other) {
      return color.components(traits).alpha > 0 ? color : other.withAlphaComponent(0);
    };
    return InterpolateColors(end(a, b), end(b, a), t, traits);
  });
}

CGPath Blend(const CGPath& a, const CGPath& b, double t) {
  if (!std::ranges::equal(a.elements(), b.elements(), {}, &CGPath::Element::verb, &CGPath::Element::verb)) return b;
  CGPath path;
  for (size_t i = 0; i < a.elements().size(); ++i) {
    const auto point = [&](int n) { return Blend(a.elements()[i].points[n], b.elements()[i].points[n], t); };
    switch (a.elements()[i].verb) {
      case CGPath::Verb::kMove:
        path.moveTo(point(2));
        break;
      case CGPath::Verb::kLine:
        path.addLineTo(point(2));
        break;
      case CGPath::Verb::kCurve:
        path.addCurveTo(point(0), point(1), point(2));
        break;
      case CGPath::Verb::kClose:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

/// The numbers of a value that has them, in the order `ValueWithComponents` reads them back.
struct Components {
  std::optional<std::vector<double>> operator()(std::monostate) const { return std::nullopt; }
  std::optional<std::vector<double>> operator()(double v) const { return std::vector{v}; }
  std::optional<std::vector<double>> operator()(CGPoint p) const { return std::vector{p.x, p.y}; }
  std::optional<std::vector<double>> operator()(CGSize s) const { return std::vector{s.width, s.height}; }
  std::optional<std::vector<double>> operator()(const CGRect& r) const {
    return std::vector{r.origin.x, r.origin.y, r.size.width, r.size.height};
  }
  std::optional<std::vector<double>> operator()(const CGAffineTransform& t) const {
    const Decomposed parts(t);
    return std::vector{parts.translation.x, parts.translation.y, parts.angle, parts.scale.x, parts.scale.y};
  }
  std::optional<std::vector<double>> operator()(const UIColor&) const { return std::nullopt; }
  std::optional<std::vector<double>> operator()(const CGPath&) const { return std::nullopt; }
};

constexpr size_t kTransformAngle = 2;  // Where a transform's angle is among its components.

/// Calls `visit` with the member that a key path names. Returns whether there is one.
template <typename Values, typename Visit>
bool VisitMember(Values& v, std::string_view keyPath, Visit visit) {
  const auto is = [&](std::string_view name, auto& member) { return name == keyPath && (visit(member), true); };
  return is("bounds", v.bounds) || is("position", v.position) || is("opacity", v.opacity) ||
         is("transform", v.transform) || is("anchorPoint", v.anchorPoint) || is("zPosition", v.zPosition) ||
         is("backgroundColor", v.backgroundColor) || is("cornerRadius", v.cornerRadius) ||
         is("borderWidth", v.borderWidth) || is("borderColor", v.borderColor) || is("shadowColor", v.shadowColor) ||
         is("shadowOpacity", v.shadowOpacity) || is("shadowOffset", v.shadowOffset) ||
         is("shadowRadius", v.shadowRadius) || is("shadowPath", v.shadowPath) || is("path", v.path) ||
         is("fillColor", v.fillColor) || is("strokeColor", v.strokeColor) || is("lineWidth", v.lineWidth) ||
         is("strokeStart", v.strokeStart) || is("strokeEnd", v.strokeEnd) || is("position.x", v.position.x) ||
         is("position.y", v.position.y) || is("bounds.origin", v.bounds.origin) || is("bounds.size", v.bounds.size) ||
         is("bounds.size.width", v.bounds.size.width) || is("bounds.size.height", v.bounds.size.height) ||
         is("transform.translation.x", v.transform.tx) || is("transform.translation.y", v.transform.ty);
}

constexpr std::string_view kScaleKey = "transform.scale";
constexpr std::string_view kRotationKey = "transform.rotation";

}  // namespace

CAValue InterpolateValues(const CAValue& from, const CAValue& to, double fraction) {
  if (fraction == 0) return from;
  if (fraction == 1) return to;
  if (from.index() != to.index()) return fraction < 1 ? from : to;
  return std::visit([&]<typename T>(const T& start) -> CAValue { return Blend(start, std::get<T>(to), fraction); },
                    from);
}

std::vector<std::vector<double>> KeyframeComponents(std::span<const CAValue> values) {
  std::vector<std::vector<double>> all;
  for (const CAValue& value : values) {
    std::optional<std::vector<double>> components = std::visit(Components(), value);
    if (!components || value.index() != values.front().index()) return {};
    if (std::holds_alternative<CGAffineTransform>(value) && !all.empty()) {
      // The way round that blending takes, so that the numbers change no more than the picture does.
      double& angle = (*components)[kTransformAngle];
      const double previous = all.back()[kTransformAngle];
      angle = previous + std::remainder(angle - previous, 2 * std::numbers::pi);
    }
    all.push_back(*std::move(components));
  }
  return all;
}

CAValue ValueWithComponents(const CAValue& kind, std::span<const double> c) {
  const auto at = [&](size_t i) { return i < c.size() ? c[i] : 0.0; };
  return std::visit(
      [&]<typename T>(const T& like) -> CAValue {
        if constexpr (std::is_same_v<T, double>) {
          return at(0);
        } else if constexpr (std::is_same_v<T, CGPoint>) {
          return CGPoint{at(0), at(1)};
        } else if constexpr (std::is_same_v<T, CGSize>) {
          return CGSize{at(0), at(1)};
        } else if constexpr (std::is_same_v<T, CGRect>) {
          return CGRect(at(0), at(1), at(2), at(3));
        } else if constexpr (std::is_same_v<T, CGAffineTransform>) {
          Decomposed parts(like);
          parts.translation = {at(0), at(1)};
          parts.angle = at(kTransformAngle);
          parts.scale = {at(3), at(4)};
          return parts.composed();
        } else {
          return like;
        }
      },
      kind);
}

CAValue CALayerValues::valueForKey(std::string_view keyPath) const {
  CAValue value;
  if (VisitMember(*this, keyPath, [&](const auto& member) { value = member; })) return value;
  if (keyPath == kScaleKey) return Decomposed(transform).scale.x;
  if (keyPath == kRotationKey) return Decomposed(transform).angle;
  const auto entry = custom.find(keyPath);
  return entry == custom.end() ? value : entry->second;
}

double CALayerValues::numberForKey(std::string_view keyPath) const {
  const CAValue value = valueForKey(keyPath);
  return std::holds_alternative<double>(value) ? std::get<double>(value) : 0;
}

void CALayerValues::setValueForKey(std::string_view keyPath, const CAValue& value) {
  const auto assign = [&]<typename T>(T& member) {
    if (const T* typed = std::get_if<T>(&value)) member = *typed;
  };
  if (VisitMember(*this, keyPath, assign)) return;
  if (keyPath != kScaleKey && keyPath != kRotationKey) {
    custom.insert_or_assign(std::string(keyPath), value);
    return;
  }
  Decomposed parts(transform);
  if (keyPath == kScaleKey) {
    assign(parts.scale.x);
    assign(parts.scale.y);
  } else {
    assign(parts.angle);
  }
  transform = parts.composed();
}

CGAffineTransform CALayerValues::toSuperlayer() const {
  return CGAffineTransform::translation(-bounds.origin.x - anchorPoint.x * bounds.size.width,
                                        -bounds.origin.y - anchorPoint.y * bounds.size.height)
      .concatenating(transform)
      .concatenating(CGAffineTransform::translation(position.x, position.y));
}

CGRect CALayerValues::frame() const {
  const CGRect aroundAnchor({-anchorPoint.x * bounds.size.width, -anchorPoint.y * bounds.size.height}, bounds.size);
  return (transform.isIdentity() ? aroundAnchor : transform.apply(aroundAnchor)).offsetBy(position.x, position.y);
}
