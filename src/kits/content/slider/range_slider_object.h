#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kits/content/rows/text_content_view_object.h"

/// Which of a range slider's two thumbs is meant; none when a touch is on neither.
enum class DRUXRangeSliderEndpoint { kNone = 0, kMinimum = 1, kMaximum = 2 };

inline constexpr double TKVx_DRUXRangeSliderDefaultSmallestRangePercent = 5;
inline constexpr double TKVx_DRUXRangeSliderAccessibilityAdjustEndpointPercent = 5;

class TKVx_DRUXRangeSliderContentViewObject;

/// Hears of the range the user picks, and when a thumb is grabbed and let go.
class DRUXRangeSliderDelegate {
 public:
  virtual ~DRUXRangeSliderDelegate() = default;
  virtual void didChangeSelectedValues(TKVx_DRUXRangeSliderContentViewObject& slider, int64_t minimum,
                                       int64_t maximum) = 0;
  virtual void beganTouchesForEndpoint(TKVx_DRUXRangeSliderContentViewObject& slider,
                                       DRUXRangeSliderEndpoint endpoint) = 0;
  virtual void endedTouches(TKVx_DRUXRangeSliderContentViewObject& slider) = 0;
};

/// Words for a screen reader: the chosen range, and each thumb's value.
class DRUXRangeSliderAccessibilityDataSource {
 public:
  virtual ~DRUXRangeSliderAccessibilityDataSource() = default;
  virtual std::string accessibilityLabelForSelectedValues(const TKVx_DRUXRangeSliderContentViewObject& slider,
                                                          int64_t minimum, int64_t maximum) const = 0;
  virtual std::string thumbAccessibilityLabelForEndpoint(const TKVx_DRUXRangeSliderContentViewObject& slider,
                                                         DRUXRangeSliderEndpoint endpoint, int64_t value) const = 0;
};

constexpr bool TKVx_DRUXRangeSliderIsRangeNumericallyValid(int64_t selectedMinimum, int64_t selectedMaximum,
                                                           int64_t absoluteMinimum, int64_t absoluteMaximum) {
  return absoluteMinimum <= selectedMinimum && selectedMinimum < selectedMaximum && selectedMaximum <= absoluteMaximum;
}

/// A row in which a part of a range of whole numbers is chosen with two thumbs.
class TKVx_DRUXRangeSliderContentViewObject : public TKVx_DRUXTextContentViewObject {
 public:
  using Endpoint = DRUXRangeSliderEndpoint;

  /// Null unless the values are in order and the selection is not empty.
  static std::shared_ptr<TKVx_DRUXRangeSliderContentViewObject> create(int64_t absoluteMinimum, int64_t absoluteMaximum,
                                                                       int64_t selectedMinimum,
                                                                       int64_t selectedMaximum);

  /// Shown in the bubble over the thumbs.
  std::string labelText;
  std::weak_ptr<DRUXRangeSliderDelegate> delegate;
  std::weak_ptr<DRUXRangeSliderAccessibilityDataSource> accessibilityDataSource;

  int64_t absoluteMinimumValue() const { return absoluteMinimum_; }
  int64_t absoluteMaximumValue() const { return absoluteMaximum_; }
  int64_t selectedMinimumValue() const { return minimum_; }
  int64_t selectedMaximumValue() const { return maximum_; }
  int64_t selectedValue(Endpoint endpoint) const { return endpoint == Endpoint::kMaximum ? maximum_ : minimum_; }
  // These ignore a value that is out of order, and tell the delegate of a change.
  void setSelectedMinimumValue(int64_t value) { select(value, maximum_); }
  void setSelectedMaximumValue(int64_t value) { select(minimum_, value); }
  /// Tells the delegate the selected values as they stand.
  void notifyListenerOfRangeChange();

  /// How close the user can bring the thumbs. Only values above 0 and up to 100 are taken.
  double smallestRangePercent() const { return smallestRangePercent_; }
  void setSmallestRangePercent(double percent);
  uint64_t smallestRangeLength() const { return percentOfRange(smallestRangePercent_); }
  /// The value nearest to the other thumb that this one may take.
  int64_t innermostValue(Endpoint endpoint) const;
  /// Moves a thumb as the user does: within the range, and keeping its distance from the other.
  void moveEndpoint(Endpoint endpoint, int64_t value);
  /// By one step of a screen reader.
  void stepEndpoint(Endpoint endpoint, bool increment);

  // Between values and shares of the whole range, from 0 to 1.
  double fractionOfValue(int64_t value) const;
  int64_t valueAtFraction(double fraction) const;

  // Empty without a data source.
  std::string sliderAccessibilityLabel() const;
  std::string thumbAccessibilityLabel(Endpoint endpoint) const;

  const ContentViewClass& contentViewClass() const override;

 protected:
  TKVx_DRUXRangeSliderContentViewObject(int64_t absoluteMinimum, int64_t absoluteMaximum, int64_t selectedMinimum,
                                        int64_t selectedMaximum)
      : absoluteMinimum_(absoluteMinimum),
        absoluteMaximum_(absoluteMaximum),
        minimum_(selectedMinimum),
        maximum_(selectedMaximum) {}

 private:
  void select(int64_t minimum, int64_t maximum);
  /// Rounded down.
  uint64_t percentOfRange(double percent) const;
  /// A value moved up or down, stopping at the ends of the range.
  int64_t shifted(int64_t value, uint64_t distance, bool up) const;

  int64_t absoluteMinimum_;
  int64_t absoluteMaximum_;
  int64_t minimum_;
  int64_t maximum_;
  double smallestRangePercent_ = TKVx_DRUXRangeSliderDefaultSmallestRangePercent;
};
