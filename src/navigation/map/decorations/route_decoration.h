#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorbel_serving_proto::directions::decorations {
class PolylineDecorationType;
}

/// A stretch of a path, in metres from its start. The numbers are the server's: the length may be negative.
struct TKVDRouteDecorationLocation {
  int32_t startOffsetMeters = 0;
  int32_t lengthMeters = 0;

  int64_t endOffsetMeters() const { return int64_t{startOffsetMeters} + lengthMeters; }
  uint64_t hash() const;
  std::string description() const;
  bool operator==(const TKVDRouteDecorationLocation&) const = default;
};

/// The values are the field numbers in the server's message.
enum class TKVDDecorationKind : uint32_t {
  kOther = 0,
  kHeightRestriction = 1,
  kWeightRestriction = 2,
  kTrucksProhibited = 6,
  kHazardousGoods = 7,
};

/// A limit on vehicle height, in millimetres, with the text that shows it.
struct TKVDPolylineDecorationTypeHeightRestriction {
  int32_t heightMm = 0;
  int32_t severity = 0;
  std::string formattedHeight = {};

  bool operator==(const TKVDPolylineDecorationTypeHeightRestriction&) const = default;
};

/// A limit on vehicle weight, in kilograms.
struct TKVDPolylineDecorationTypeWeightRestriction {
  int32_t weightKg = 0;
  int32_t severity = 0;

  bool operator==(const TKVDPolylineDecorationTypeWeightRestriction&) const = default;
};

/// What a decoration says about its stretch.
class TKVDPolylineDecorationType {
 public:
  using Height = TKVDPolylineDecorationTypeHeightRestriction;
  using Weight = TKVDPolylineDecorationTypeWeightRestriction;

  TKVDPolylineDecorationType() = default;
  explicit TKVDPolylineDecorationType(Height height)
      : type_(TKVDDecorationKind::kHeightRestriction), limit_(std::move(height)) {}
  explicit TKVDPolylineDecorationType(Weight weight) : type_(TKVDDecorationKind::kWeightRestriction), limit_(weight) {}
  static TKVDPolylineDecorationType trucksProhibited() {
    return TKVDPolylineDecorationType(TKVDDecorationKind::kTrucksProhibited);
  }
  static TKVDPolylineDecorationType hazardousGoods() {
    return TKVDPolylineDecorationType(TKVDDecorationKind::kHazardousGoods);
  }
  static TKVDPolylineDecorationType typeWithProto(
      const vorbel_serving_proto::directions::decorations::PolylineDecorationType& message);

  TKVDDecorationKind type() const { return type_; }
  /// Each is null unless the decoration is of that kind.
  const Height* heightRestriction() const { return std::get_if<Height>(&limit_); }
  const Weight* weightRestriction() const { return std::get_if<Weight>(&limit_); }

  uint64_t hash() const;
  std::string description() const;
  bool operator==(const TKVDPolylineDecorationType&) const = default;

 private:
  explicit TKVDPolylineDecorationType(TKVDDecorationKind type) : type_(type) {}

  TKVDDecorationKind type_ = TKVDDecorationKind::kOther;
  std::variant<std::monostate, Height, Weight> limit_;
};

/// Where the user was relative to a decoration when it was resolved.
enum class TKVDDecorationRelevance { kUnspecified = 0, kUpcoming = 1, kInRange = 2, kPassed = 3 };

struct TKVDRouteDecoration;

/// What a decoration is made from. Without a place, an id or a type there is no decoration.
struct TKVDRouteDecorationCreationOptions {
  std::optional<TKVDRouteDecorationLocation> location;
  std::optional<std::string> instanceID;
  TKVDDecorationRelevance relevanceState = TKVDDecorationRelevance::kUnspecified;
  std::optional<TKVDPolylineDecorationType> decorationType;

  bool operator==(const TKVDRouteDecorationCreationOptions&) const = default;
};

/// A restriction or remark on a stretch of one path.
struct TKVDRouteDecoration {
  TKVDRouteDecorationLocation location;
  std::string instanceID;
  TKVDDecorationRelevance relevanceState = TKVDDecorationRelevance::kUnspecified;
  TKVDPolylineDecorationType decorationType = {};

  /// Nothing unless the options have a location, an id and a type.
  static std::optional<TKVDRouteDecoration> decorationWithCreationOptions(
      const TKVDRouteDecorationCreationOptions& options);
  TKVDRouteDecorationCreationOptions creationOptions() const {
    return {location, instanceID, relevanceState, decorationType};
  }

  /// One of the pieces into which it is cut, with the index appended to its id.
  TKVDRouteDecoration overlapResolutionCreatedInstanceForNewLocation(TKVDRouteDecorationLocation newLocation,
                                                                     size_t index) const;
  uint64_t hash() const;
  std::string description() const;
  bool operator==(const TKVDRouteDecoration&) const = default;
};

/// By trip id, then by path index.
using TKVDResolvedDecorations = std::map<int64_t, std::map<int32_t, std::vector<TKVDRouteDecoration>>>;

/// Cuts decorations so that no two cover the same metre. An earlier kind in `priorities` wins, and within a kind the
/// earlier decoration; the result is in that order. Kinds that are not listed are dropped.
std::vector<TKVDRouteDecoration> TKVDRouteDecorationsResolveOverlaps(
    const std::vector<TKVDRouteDecoration>& decorations, const std::vector<TKVDDecorationKind>& priorities);
