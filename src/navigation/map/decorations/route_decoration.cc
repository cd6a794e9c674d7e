#include "navigation/map/decorations/route_decoration.h"

#include <algorithm>
#include <limits>

#include "navigation/directions/model/value_semantics.h"
#include "platform/foundation/format.h"
#include "proto/directions/decoration_types.pb.h"

using foundation::Format;

uint64_t TKVDRouteDecorationLocation::hash() const { return FoldHash(startOffsetMeters, 37, {lengthMeters}); }

std::string TKVDRouteDecorationLocation::description() const {
  return Format("{ startOffsetMeters: %d, lengthMeters: %d }", startOffsetMeters, lengthMeters);
}

TKVDPolylineDecorationType TKVDPolylineDecorationType::typeWithProto(
    const vorbel_serving_proto::directions::decorations::PolylineDecorationType& message) {
  if (message.has_height_restriction()) {
    const auto& height = message.height_restriction();
    return TKVDPolylineDecorationType(Height{height.height_mm(), height.severity(), height.formatted_height()});
  }
  if (message.has_weight_restriction()) {
    const auto& weight = message.weight_restriction();
    return TKVDPolylineDecorationType(Weight{weight.weight_kg(), weight.severity()});
  }
  if (message.has_trucks_prohibited_restriction()) return trucksProhibited();
  if (message.has_hazardous_goods_restriction()) return hazardousGoods();
  return {};
}

uint64_t TKVDPolylineDecorationType::hash() const {
  if (const Height* height = heightRestriction()) {
    return FoldHash(height->heightMm % 37, 37, {HashOfText(height->formattedHeight), height->severity});
  }
  if (const Weight* weight = weightRestriction()) return FoldHash(weight->weightKg % 37, 37, {weight->severity});
  return static_cast<uint64_t>(type_);
}

std::string TKVDPolylineDecorationType::description() const {
  if (const Height* height = heightRestriction()) {
    return Format("Height Restriction(heightMm: %d, formattedHeight: %@, severity: %d)", height->heightMm,
                  height->formattedHeight, height->severity);
  }
  if (const Weight* weight = weightRestriction()) {
    return Format("Weight Restriction(weightKg: %d, severity: %d)", weight->weightKg, weight->severity);
  }
  if (type_ == TKVDDecorationKind::kTrucksProhibited) return "Trucks Prohibited Restriction";
  if (type_ == TKVDDecorationKind::kHazardousGoods) return "Hazardous Goods Restriction";
  return "TKVDPolylineDecorationType";
}

std::optional<TKVDRouteDecoration> TKVDRouteDecoration::decorationWithCreationOptions(
    const TKVDRouteDecorationCreationOptions& options) {
  if (!options.location || !options.instanceID || !options.decorationType) return std::nullopt;
  return TKVDRouteDecoration{*options.location, *options.instanceID, options.relevanceState, *options.decorationType};
}

TKVDRouteDecoration TKVDRouteDecoration::overlapResolutionCreatedInstanceForNewLocation(
    TKVDRouteDecorationLocation newLocation, size_t index) const {
  TKVDRouteDecorationCreationOptions options = creationOptions();
  options.location = newLocation;
  options.instanceID = Format("%@-%u", instanceID, index);
  return *decorationWithCreationOptions(options);  // Every value is there.
}

uint64_t TKVDRouteDecoration::hash() const {
  return FoldHash(location.hash(), 37, {HashOfText(instanceID), relevanceState, decorationType.hash()});
}

std::string TKVDRouteDecoration::description() const {
  return Format("{ location: (%d, %d), instanceID: %@, relevanceState: %ld, decorationType: %@ }",
                location.startOffsetMeters, location.lengthMeters, instanceID, relevanceState, decorationType);
}

namespace {

/// The end of each covered stretch by its start. They do not overlap.
using CoveredStretches = std::map<int64_t, int64_t>;

std::vector<TKVDRouteDecorationLocation> FreePartsOf(TKVDRouteDecorationLocation location,
                                                     const CoveredStretches& covered) {
  std::vector<TKVDRouteDecorationLocation> parts;
  int64_t cursor = location.startOffsetMeters;
  const int64_t end = std::min<int64_t>(location.endOffsetMeters(), std::numeric_limits<int32_t>::max());
  const auto takeUpTo = [&](int64_t limit) {
    if (cursor < limit) parts.push_back({static_cast<int32_t>(cursor), static_cast<int32_t>(limit - cursor)});
  };
  for (const auto& [coveredStart, coveredEnd] : covered) {
    if (coveredStart >= end) break;
    takeUpTo(coveredStart);
    cursor = std::max(cursor, coveredEnd);
  }
  takeUpTo(end);
  return parts;
}

}  // namespace

std::vector<TKVDRouteDecoration> TKVDRouteDecorationsResolveOverlaps(
    const std::vector<TKVDRouteDecoration>& decorations, const std::vector<TKVDDecorationKind>& priorities) {
  std::vector<TKVDRouteDecoration> pieces;
  CoveredStretches covered;
  for (const TKVDDecorationKind kind : priorities) {
    for (const TKVDRouteDecoration& decoration : decorations) {
      if (decoration.decorationType.type() != kind) continue;
      size_t index = 0;
      for (const TKVDRouteDecorationLocation part : FreePartsOf(decoration.location, covered)) {
        pieces.push_back(decoration.overlapResolutionCreatedInstanceForNewLocation(part, index++));
        covered[part.startOffsetMeters] = part.endOffsetMeters();
      }
    }
  }
  return pieces;
}
