#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/map_view/callouts/callout.h"
#include "map_framework/services/logging/visual_elements.h"
#include "navigation/map/decorations/route_decoration.h"

/// What the callout of a decoration shows. A missing text is empty.
class TKVDCalloutModel final : public TKVCalloutModel, public TKVVisualElement {
 public:
  using Ptr = std::shared_ptr<const TKVDCalloutModel>;

  struct Values {
    TKVDRouteDecorationLocation location = {};
    TKVModelFeatureStyle layoutStyle = TKVNamedStyle::kNone;
    TKVModelFeatureStyle iconStyle = TKVNamedStyle::kNone;
    TKVModelFeatureStyle titleStyle = TKVNamedStyle::kNone;
    TKVModelFeatureStyle subtitleStyle = TKVNamedStyle::kNone;
    std::string title = {};
    std::string subtitle = {};
    /// The instance id of the decoration.
    std::string sourceID = {};
    int32_t veType = TKVx_kDRUXTypeForLoggingNone;
    std::string ved = {};

    bool operator==(const Values&) const = default;
  };

  explicit TKVDCalloutModel(Values values) : values_(std::move(values)) {}

  const Values& values() const { return values_; }
  const TKVDRouteDecorationLocation& location() const { return values_.location; }
  const std::string& sourceID() const { return values_.sourceID; }
  bool isVisibilityRepressed() const { return visibilityRepressed_; }
  void setVisibilityRepressed(bool repressed) { visibilityRepressed_ = repressed; }

  /// One with text is placed before one without.
  int16_t rank() const override;
  int32_t veType() const override { return values_.veType; }
  bool isVisible() const override { return !visibilityRepressed_; }
  std::string ved() const override { return values_.ved; }

  uint64_t labelingIdentifier() const;
  uint64_t hash() const;
  std::string description() const;
  bool operator==(const TKVDCalloutModel& other) const {
    return values_ == other.values_ && visibilityRepressed_ == other.visibilityRepressed_;
  }

 private:
  Values values_;
  bool visibilityRepressed_ = false;
};

/// By trip id.
using TKVDTripCalloutModels = std::map<int64_t, std::vector<TKVDCalloutModel::Ptr>>;

/// Whether `a` comes first: by start, then by source id.
bool TKVDCalloutModelsSortByStartOffsetMetersComparator(const TKVDCalloutModel::Ptr& a, const TKVDCalloutModel::Ptr& b);

/// Each trip's models from all the dictionaries, sorted by the comparator above; nothing when there are none.
std::optional<TKVDTripCalloutModels> TKVDRouteDecorationsMergeAndSortTripDecorationDictionaries(
    const std::vector<TKVDTripCalloutModels>& dictionaries);
