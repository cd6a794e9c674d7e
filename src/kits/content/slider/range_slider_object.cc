#include "kits/content/slider/range_slider_object.h"

#include "kits/content/slider/range_slider_view.h"
#include "util/saturating_cast.h"

using Slider = TKVx_DRUXRangeSliderContentViewObject;

namespace {

/// Unsigned, because a range may be wider than the greatest signed value.
uint64_t Distance(int64_t from, int64_t to) { return static_cast<uint64_t>(to) - static_cast<uint64_t>(from); }

}  // namespace

std::shared_ptr<Slider> Slider::create(int64_t absoluteMinimum, int64_t absoluteMaximum, int64_t selectedMinimum,
                                       int64_t selectedMaximum) {
  if (!TKVx_DRUXRangeSliderIsRangeNumericallyValid(selectedMinimum, selectedMaximum, absoluteMinimum, absoluteMaximum))
    return nullptr;
  return std::shared_ptr<Slider>(new Slider(absoluteMinimum, absoluteMaximum, selectedMinimum, selectedMaximum));
}

const ContentViewClass& Slider::contentViewClass() const {
  return ContentViewClass::of<TKVx_DRUXRangeSliderContentView>();
}

void Slider::select(int64_t minimum, int64_t maximum) {
  if (minimum == minimum_ && maximum == maximum_) return;
  if (!TKVx_DRUXRangeSliderIsRangeNumericallyValid(minimum, maximum, absoluteMinimum_, absoluteMaximum_)) return;
  minimum_ = minimum;
  maximum_ = maximum;
  notifyListenerOfRangeChange();
}

void Slider::notifyListenerOfRangeChange() {
  if (const auto told = delegate.lock()) told->didChangeSelectedValues(*this, minimum_, maximum_);
}

void Slider::setSmallestRangePercent(double percent) {
  if (percent > 0 && percent <= 100) smallestRangePercent_ = percent;
}

uint64_t Slider::percentOfRange(double percent) const {
  return util::SaturatingCast<uint64_t>(percent * Distance(absoluteMinimum_, absoluteMaximum_) / 100);
}

int64_t Slider::shifted(int64_t value, uint64_t distance, bool up) const {
  const auto start = static_cast<uint64_t>(value);
  return static_cast<int64_t>(up ? start + std::min(distance, Distance(value, absoluteMaximum_))
                                 : start - std::min(distance, Distance(absoluteMinimum_, value)));
}

int64_t Slider::innermostValue(Endpoint endpoint) const {
  const bool up = endpoint == Endpoint::kMaximum;
  return shifted(up ? minimum_ : maximum_, smallestRangeLength(), up);
}

void Slider::moveEndpoint(Endpoint endpoint, int64_t value) {
  if (endpoint == Endpoint::kMinimum)
    setSelectedMinimumValue(std::clamp(value, absoluteMinimum_, innermostValue(endpoint)));
  if (endpoint == Endpoint::kMaximum)
    setSelectedMaximumValue(std::clamp(value, innermostValue(endpoint), absoluteMaximum_));
}

void Slider::stepEndpoint(Endpoint endpoint, bool increment) {
  const uint64_t step = std::max<uint64_t>(1, percentOfRange(TKVx_DRUXRangeSliderAccessibilityAdjustEndpointPercent));
  moveEndpoint(endpoint, shifted(selectedValue(endpoint), step, increment));
}

double Slider::fractionOfValue(int64_t value) const {
  const uint64_t distance = Distance(absoluteMinimum_, std::clamp(value, absoluteMinimum_, absoluteMaximum_));
  return static_cast<double>(distance) / Distance(absoluteMinimum_, absoluteMaximum_);
}

int64_t Slider::valueAtFraction(double fraction) const {
  return shifted(absoluteMinimum_,
                 util::SaturatingCast<uint64_t>(fraction * Distance(absoluteMinimum_, absoluteMaximum_)), true);
}

std::string Slider::sliderAccessibilityLabel() const {
  const auto source = accessibilityDataSource.lock();
  return source ? source->accessibilityLabelForSelectedValues(*this, minimum_, maximum_) : std::string();
}

std::string Slider::thumbAccessibilityLabel(Endpoint endpoint) const {
  const auto source = accessibilityDataSource.lock();
  return source ? source->thumbAccessibilityLabelForEndpoint(*this, endpoint, selectedValue(endpoint)) : std::string();
}
