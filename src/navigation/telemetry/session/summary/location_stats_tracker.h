#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "map_framework/messages/navigation_usage.pb.h"
#include "navigation/directions/model/location/location.h"

class TKVDTrip;
class TKVNavGuidanceManager;
class TKVx_LocationListener;
class TKVx_LocationPipeline;

/// Enough of a series of values to tell their mean and spread.
class TKVx_StatisticsValueTracker {
 public:
  void trackValue(double value);
  TKVx_LOGPRWFloatStatistics floatStatisticsProtoValue() const;

 private:
  int32_t count_ = 0;
  double sum_ = 0;
  double sumSquares_ = 0;
};

/// How well locations were snapped to the roads.
struct TKVx_InternalLocationQualityTracker {
  int32_t offRouteReroutes = 0;
  int32_t totalProcessedLocationCount = 0;
  int32_t totalUnsnappedLocationCount = 0;
  int32_t jumpedAcrossSegmentsCount = 0;
  int32_t backwardsSharpTurnCount = 0;
  TKVx_StatisticsValueTracker routeSnappingPerformanceMsTracker;
  TKVx_StatisticsValueTracker onRouteConfidenceTracker;

  /// `route` is the one being followed, or null.
  void track(const TKVDLocation& location, const TKVDTrip* route);
  TKVx_LOGPRWNavigationSession::LocationQualityStats locationQualityStatsProtoWithTileDataVersion(
      int32_t tileDataVersion) const;
};

/// Gathers statistics of raw and snapped fixes for the session summary. They add up over all sessions of a navigator.
/// Main thread only.
class TKVNLocationStatsTracker {
 public:
  explicit TKVNLocationStatsTracker(std::weak_ptr<const TKVNavGuidanceManager> navGuidanceManager);
  ~TKVNLocationStatsTracker();
  TKVNLocationStatsTracker(const TKVNLocationStatsTracker&) = delete;
  TKVNLocationStatsTracker& operator=(const TKVNLocationStatsTracker&) = delete;

  /// Where a fix with a speed and a bearing leads in that time.
  static TKVDLocation::Ptr extrapolatedLocation(const TKVDLocation& location, double deltaTimeSeconds);

  void startListeningToLocationPipeline(TKVx_LocationPipeline& pipeline);
  void stopListeningToLocationPipeline(TKVx_LocationPipeline& pipeline);

  /// A null location changes nothing.
  void updateSourceLocation(const TKVDLocation::Ptr& location);
  void updateOutputLocation(const TKVDLocation::Ptr& location);
  /// The location may be null.
  void didRequestRerouteForLocation(const TKVDLocation::Ptr& location);

  /// Fills in the location statistics. The snapper's sums go into one summary only.
  void updateNavSessionProto(TKVx_LOGPRWNavigationSession& session);

  TKVx_LOGPRWFloatStatistics snapDistanceStatisticsProto() const { return snapDistance_.floatStatisticsProtoValue(); }
  TKVx_LOGPRWFloatStatistics accuracyStatisticsProto() const { return accuracy_.floatStatisticsProtoValue(); }
  TKVx_LOGPRWFloatStatistics expectationDeltaStatisticsProto() const {
    return expectationDelta_.floatStatisticsProtoValue();
  }
  /// Made on first use.
  TKVx_InternalLocationQualityTracker& locationQualityTrackerForDataVersion(int32_t dataVersion) {
    return qualityByDataVersion_[dataVersion];
  }
  /// One for each data version seen, in the order of the versions.
  std::vector<TKVx_LOGPRWNavigationSession::LocationQualityStats> locationQualityStatsByVersionPBArray() const;

 private:
  const std::weak_ptr<const TKVNavGuidanceManager> navGuidanceManager_;
  // The pipeline holds these weakly, so they end with this object, and do nothing once it has gone.
  const std::shared_ptr<TKVx_LocationListener> sourceListener_;
  const std::shared_ptr<TKVx_LocationListener> outputListener_;

  TKVx_StatisticsValueTracker snapDistance_;
  TKVx_StatisticsValueTracker accuracy_;
  TKVx_StatisticsValueTracker expectationDelta_;
  TKVDLocation::Ptr lastSourceLocation_;
  TKVx_InternalLocationQualityTracker quality_;
  std::map<int32_t, TKVx_InternalLocationQualityTracker> qualityByDataVersion_;
  std::shared_ptr<const maps_prw_snapping::AcausalSums> acausalStats_;
};
