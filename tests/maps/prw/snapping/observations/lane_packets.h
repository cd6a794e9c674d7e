#pragma once

#include <cstdint>
#include <initializer_list>

#include "maps/prw/snapping/observations/lane_boundary_observation.h"
#include "proto/perception/physical_lane_detail.pb.h"

namespace maps_prw_snapping {

/// A solid line straight ahead, `right` metres to the right of the vehicle.
struct Stripe {
  float right;
  float from_ahead;
  float to_ahead;
  int type = 33;
};

inline vorbel::vms::v1::VmsPhysicalLaneDetailPacket PacketOf(std::initializer_list<Stripe> stripes) {
  vorbel::vms::v1::VmsPhysicalLaneDetailPacket packet;
  for (const Stripe& stripe : stripes) {
    vorbel::vms::v1::PhysicalLaneDetailElement& element = *packet.add_lane_detail_groups()->add_elements();
    element.set_physical_element_type(stripe.type);
    element.mutable_lane_stripe_element_detail()->set_pattern(vorbel::vms::v1::SINGLE_SOLID);
    for (const float ahead : {stripe.from_ahead, stripe.to_ahead}) {
      auto& points = *element.mutable_line_of_extrusion()->mutable_body_frame_coordinate_sequence();
      points.add_x_meters(ahead);
      points.add_y_meters(-stripe.right);
    }
  }
  return packet;
}

inline LaneBoundaryObservation Observe(const vorbel::vms::v1::VmsPhysicalLaneDetailPacket& packet,
                                       int64_t when_ms = 0) {
  return {when_ms, packet.SerializeAsString(), LaneBoundaryObservation::kPacketTypeName};
}

inline LaneBoundaryObservation Seeing(std::initializer_list<Stripe> stripes, int64_t when_ms = 0) {
  return Observe(PacketOf(stripes), when_ms);
}

}  // namespace maps_prw_snapping
