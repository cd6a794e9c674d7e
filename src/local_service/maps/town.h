#pragma once

#include "local_service/maps/map_data.h"

namespace local_service {

/// An invented town, about three kilometres wide: a grid with one-way streets and turn lanes, a roundabout, a motorway
/// with ramps and a service road beside it, and a tunnel.
struct Town {
  MapData map;
  /// The ends of a drive that meets most of it.
  TKVCoordinate start;
  TKVCoordinate destination;
};

Town BuiltInTown();

}  // namespace local_service
