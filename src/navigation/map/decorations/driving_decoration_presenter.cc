#include "navigation/map/decorations/driving_decoration_presenter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <absl/strings/str_format.h>

namespace {

// The severities of a height restriction that are shown.
constexpr int32_t kSeverityWarning = 2;
constexpr int32_t kSeverityProhibited = 3;

constexpr double kFeetPerMeter = 3.28084;
constexpr int kInchesPerFoot = 12;
constexpr double kKilogramsPerShortTon = 907.18474;

struct Content {
  TKVNamedStyle icon;
  std::string title;
};

std::string HeightTitle(int32_t millimeters) {
  if (millimeters <= 0) return "Height Restricted";
  const long inches = std::lround(millimeters * 0.001 * kFeetPerMeter * kInchesPerFoot);
  return absl::StrFormat("%d ft %d in", inches / kInchesPerFoot, inches % kInchesPerFoot);
}

std::string WeightTitle(int32_t kilograms) {
  return kilograms > 0 ? absl::StrFormat("%.1f T", kilograms / kKilogramsPerShortTon) : "Weight Restricted";
}

std::optional<Content> ContentFor(const TKVDPolylineDecorationType& type) {
  using enum TKVNamedStyle;
  switch (type.type()) {
    case TKVDDecorationKind::kHeightRestriction: {
      const auto& height = *type.heightRestriction();
      if (height.severity != kSeverityWarning && height.severity != kSeverityProhibited) return std::nullopt;
      return Content{height.severity == kSeverityWarning ? kHeightWarningIcon : kHeightRestrictionIcon,
                     HeightTitle(height.heightMm)};
    }
    case TKVDDecorationKind::kWeightRestriction:
      return Content{kWeightRestrictionIcon, WeightTitle(type.weightRestriction()->weightKg)};
    case TKVDDecorationKind::kTrucksProhibited:
      return Content{kTrucksProhibitedIcon, "Trucks Restricted"};
    case TKVDDecorationKind::kHazardousGoods:
      return Content{kHazardousGoodsIcon, "Hazardous Goods Restricted"};
    case TKVDDecorationKind::kOther:
      break;
  }
  return std::nullopt;
}

std::vector<TKVDCalloutModel::Ptr> CalloutModelsFor(const TKVDResolvedDecorations::mapped_type& paths) {
  std::vector<TKVDCalloutModel::Ptr> models;
  for (const auto& [pathIndex, decorations] : paths) {
    for (const TKVDRouteDecoration& decoration : decorations) {
      const std::optional<Content> content = ContentFor(decoration.decorationType);
      if (!content) continue;
      models.push_back(std::make_shared<TKVDCalloutModel>(TKVDCalloutModel::Values{
          .location = decoration.location,
          .layoutStyle = TKVNamedStyle::kRestrictionCalloutLayout,
          .iconStyle = content->icon,
          .titleStyle = TKVNamedStyle::kRestrictionCalloutTitle,
          .title = content->title,
          .sourceID = decoration.instanceID,
      }));
    }
  }
  std::ranges::stable_sort(models, TKVDCalloutModelsSortByStartOffsetMetersComparator);
  return models;
}

}  // namespace

void TKVNDrivingDecorationPresenter::generateModelsFromResolvedTripDecorations(
    const TKVDResolvedDecorations& decorations, TKVx_RouteState::Ptr routeState) {
  if (!routeState) return;
  TKVDTripCalloutModels models;
  for (int64_t i = 0; i < routeState->count(); ++i) {
    const auto trip = decorations.find((*routeState)[i]->tripId);
    if (trip != decorations.end() && !trip->second.empty()) {
      models[trip->first] =
          i == routeState->selectedRouteIndex() ? CalloutModelsFor(trip->second) : std::vector<TKVDCalloutModel::Ptr>();
    }
    if (const auto delegate = presenterDelegate()) {
      delegate->decorationPresenterDidGenerateCalloutModels(*this, models,
                                                            TKVDDecorationModelReason::kDecorationsResolved);
    }
  }
}
