#include "platform/views/layers/animation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/dispatch/clock.h"

namespace {

double Cubic(double control1, double control2, double t) {
  return 3 * (1 - t) * t * ((1 - t) * control1 + t * control2) + t * t * t;
}

/// How far through one pass the animation is at `time`; none while it shows nothing.
std::optional<double> PassFraction(const CAAnimation& animation, double time) {
  const double elapsed = time - animation.beginTime;
  const auto fills = [&](CAFillMode side) {
    return animation.fillMode == side || animation.fillMode == CAFillMode::kBoth;
  };
  if (elapsed < 0) return fills(CAFillMode::kBackwards) ? std::optional(0.0) : std::nullopt;
  if (elapsed >= animation.activeDuration()) {
    return fills(CAFillMode::kForwards) ? std::optional(animation.autoreverses ? 0.0 : 1.0) : std::nullopt;
  }
  const double passes = elapsed / animation.duration;
  return animation.autoreverses ? 1 - std::abs(1 - std::fmod(passes, 2)) : std::fmod(passes, 1);
}

using Point = std::vector<double>;

double Distance(const Point& a, const Point& b) {
  double squares = 0;
  for (size_t i = 0; i < a.size(); ++i) squares += (b[i] - a[i]) * (b[i] - a[i]);
  return std::sqrt(squares);
}

Point Lerp(const Point& a, const Point& b, double fraction) {
  Point point(a.size());
  for (size_t i = 0; i < a.size(); ++i) point[i] = std::lerp(a[i], b[i], fraction);
  return point;
}

/// A centripetal Catmull-Rom curve through points, walked at an even speed along its length. The centripetal form
/// keeps it from looping or overshooting where points crowd, as where the values go a little way and turn back.
class PacedCurve {
 public:
  /// None when the values have no numbers, or numbers that are not finite.
  static std::optional<PacedCurve> through(const std::vector<CAValue>& values) {
    const std::vector<Point> points = KeyframeComponents(values);
    const auto finite = [](const Point& point) {
      return std::ranges::all_of(point, [](double x) { return std::isfinite(x); });
    };
    if (points.empty() || !std::ranges::all_of(points, finite)) return std::nullopt;
    return PacedCurve(points);
  }

  /// The point that lies `fraction` of the curve's length along it.
  Point at(double fraction) const {
    if (points_.size() == 3) return points_[1];  // A single point, between its two mirror images.
    const double target = std::clamp(fraction, 0.0, 1.0) * lengths_.back();
    const size_t sample =
        std::clamp<size_t>(std::ranges::upper_bound(lengths_, target) - lengths_.begin(), 1, lengths_.size() - 1) - 1;
    const double span = lengths_[sample + 1] - lengths_[sample];
    const double within = span > 0 ? (target - lengths_[sample]) / span : 0;
    Point point(points_[1].size());
    onStretch(sample / kSamplesPerStretch, (sample % kSamplesPerStretch + within) / kSamplesPerStretch, point);
    return point;
  }

 private:
  static constexpr size_t kSamplesPerStretch = 128;  // Keeps the speed within a percent of even.

  explicit PacedCurve(const std::vector<Point>& given) {
    // A point where the curve already is takes no time, and would leave no room between knots.
    constexpr double kSamePoint = 1e-9;
    std::vector<Point> distinct;
    for (const Point& point : given) {
      if (distinct.empty() || Distance(distinct.back(), point) > kSamePoint) distinct.push_back(point);
    }
    // Mirror images beyond each end set the curve off along its first stretch and bring it in along its last.
    const size_t count = distinct.size();
    points_.push_back(count > 1 ? Lerp(distinct[1], distinct[0], 2) : distinct[0]);
    points_.insert(points_.end(), distinct.begin(), distinct.end());
    points_.push_back(count > 1 ? Lerp(distinct[count - 2], distinct[count - 1], 2) : distinct[0]);
    knots_ = {0};
    for (size_t i = 1; i < points_.size(); ++i) {
      knots_.push_back(knots_.back() + std::sqrt(Distance(points_[i - 1], points_[i])));
    }
    lengths_ = {0};
    Point previous, next(points_[1].size());
    for (size_t stretch = 0; stretch + 3 < points_.size(); ++stretch) {
      previous = points_[stretch + 1];
      for (size_t i = 1; i <= kSamplesPerStretch; ++i) {
        onStretch(stretch, static_cast<double>(i) / kSamplesPerStretch, next);
        lengths_.push_back(lengths_.back() + Distance(previous, next));
        std::swap(previous, next);
      }
    }
  }

  /// The point `fraction` of the parameter along the stretch that starts at the `stretch`th given point, into `point`.
  void onStretch(size_t stretch, double fraction, Point& point) const {
    const auto p = points_.begin() + static_cast<ptrdiff_t>(stretch);
    const auto k = knots_.begin() + static_cast<ptrdiff_t>(stretch);
    const double t = std::lerp(k[1], k[2], fraction);
    const auto along = [t](double a, double b, double ta, double tb) { return std::lerp(a, b, (t - ta) / (tb - ta)); };
    for (size_t i = 0; i < point.size(); ++i) {
      const double a1 = along(p[0][i], p[1][i], k[0], k[1]);
      const double a2 = along(p[1][i], p[2][i], k[1], k[2]);
      const double a3 = along(p[2][i], p[3][i], k[2], k[3]);
      point[i] = along(along(a1, a2, k[0], k[2]), along(a2, a3, k[1], k[3]), k[1], k[2]);
    }
  }

  std::vector<Point> points_;    // The given points that differ, between the two mirror images.
  std::vector<double> knots_;    // Rising by the square root of each step's length.
  std::vector<double> lengths_;  // The length of the curve up to each sample.
};

/// The fraction of the duration at which each value shows.
std::vector<double> KeyTimes(const CAAnimation& animation) {
  const size_t count = animation.values.size();
  if (animation.calculationMode == CACalculationMode::kPaced ||
      animation.calculationMode == CACalculationMode::kCubicPaced) {
    const std::vector<Point> points = KeyframeComponents(animation.values);
    std::vector<double> times = {0};
    for (size_t i = 1; i < points.size(); ++i) times.push_back(times.back() + Distance(points[i - 1], points[i]));
    const double length = times.back();
    if (times.size() == count && std::isfinite(length) && length > 0) {
      for (double& time : times) time /= length;
      return times;
    }
  } else if (animation.keyTimes.size() == count) {
    return animation.keyTimes;
  }
  const double stretches = animation.calculationMode == CACalculationMode::kDiscrete ? count : count - 1;
  std::vector<double> times;
  for (size_t i = 0; i < count; ++i) times.push_back(i / stretches);
  return times;
}

CAValue KeyframeValue(const CAAnimation& animation, double progress) {
  const std::vector<CAValue>& values = animation.values;
  if (values.size() == 1) return values.front();
  const std::optional<PacedCurve> curve =
      animation.calculationMode == CACalculationMode::kCubicPaced ? PacedCurve::through(values) : std::nullopt;
  if (curve) {
    if (!(progress > 0)) return values.front();
    if (progress >= 1) return values.back();
    return ValueWithComponents(values.front(), curve->at(progress));
  }
  const std::vector<double> times = KeyTimes(animation);
  if (animation.calculationMode == CACalculationMode::kDiscrete) {
    const auto after = std::ranges::upper_bound(times, progress);
    return values[std::max<ptrdiff_t>(after - times.begin(), 1) - 1];
  }
  if (progress <= times.front()) return values.front();
  for (size_t i = 0; i + 1 < values.size(); ++i) {
    if (progress >= times[i + 1]) continue;
    double fraction = (progress - times[i]) / (times[i + 1] - times[i]);
    const bool timed = animation.calculationMode == CACalculationMode::kLinear;
    if (timed && i < animation.timingFunctions.size()) fraction = animation.timingFunctions[i](fraction);
    return InterpolateValues(values[i], values[i + 1], fraction);
  }
  return values.back();
}

}  // namespace

double CACurrentMediaTime() { return dispatch::MonotonicSeconds(); }

CAMediaTimingFunction CAMediaTimingFunction::spring(double dampingRatio, double initialVelocity) {
  CAMediaTimingFunction function;
  function.dampingRatio_ = std::clamp(dampingRatio, 0.05, 0.9999);
  function.initialVelocity_ = initialVelocity;
  return function;
}

double CAMediaTimingFunction::operator()(double fraction) const {
  if (!(fraction > 0)) return 0;
  if (fraction >= 1) return 1;
  if (dampingRatio_ > 0) return springProgress(fraction);
  if (first_.x == first_.y && second_.x == second_.y) return fraction;
  constexpr int kBisections = 40;
  double low = 0, high = 1;
  for (int i = 0; i < kBisections; ++i) {
    const double middle = (low + high) / 2;
    (Cubic(first_.x, second_.x, middle) < fraction ? low : high) = middle;
  }
  return Cubic(first_.y, second_.y, (low + high) / 2);
}

double CAMediaTimingFunction::springProgress(double fraction) const {
  constexpr double kDecay = 8;  // Leaves too little of the swing at the end to be seen.
  const double frequency = kDecay / dampingRatio_ * std::sqrt(1 - dampingRatio_ * dampingRatio_);
  const double phase = frequency * fraction;
  return 1 -
         std::exp(-kDecay * fraction) * (std::cos(phase) + (kDecay - initialVelocity_) / frequency * std::sin(phase));
}

double CAAnimation::activeDuration() const {
  return duration > 0 ? duration * (repeatCount > 0 ? repeatCount : 1) * (autoreverses ? 2 : 1) : 0;
}

void CAAnimation::apply(double time, CALayerValues& shown) const {
  const std::optional<double> fraction = PassFraction(*this, time);
  if (!fraction) return;
  const double progress = timingFunction(*fraction);
  for (const CAAnimation& member : animations) member.apply(progress * duration, shown);
  if (keyPath.empty()) return;
  if (!values.empty()) return shown.setValueForKey(keyPath, KeyframeValue(*this, progress));
  const auto end = [&](const CAValue& value) {
    return std::holds_alternative<std::monostate>(value) ? shown.valueForKey(keyPath) : value;
  };
  shown.setValueForKey(keyPath, InterpolateValues(end(fromValue), end(toValue), progress));
}
