#pragma once

namespace maps_prw_nav::lane_scoring {

class StepProto;
class TripWithSegmentsListProto;

/// Field-by-field equality, including presence and unknown fields.
bool Equals(const StepProto& a, const StepProto& b);
bool AreTripWithSegmentsListProtosEqual(const TripWithSegmentsListProto& a, const TripWithSegmentsListProto& b);

}  // namespace maps_prw_nav::lane_scoring
