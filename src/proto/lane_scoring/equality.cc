#include "proto/lane_scoring/equality.h"

#include "proto/lane_scoring/step.pb.h"
#include "proto/lane_scoring/trip_with_segments.pb.h"

namespace maps_prw_nav::lane_scoring {

// The lite runtime cannot compare messages. These hold no maps, so equal messages have equal bytes.

bool Equals(const StepProto& a, const StepProto& b) { return a.SerializeAsString() == b.SerializeAsString(); }

bool AreTripWithSegmentsListProtosEqual(const TripWithSegmentsListProto& a, const TripWithSegmentsListProto& b) {
  return a.SerializeAsString() == b.SerializeAsString();
}

}  // namespace maps_prw_nav::lane_scoring
