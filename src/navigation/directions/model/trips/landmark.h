#pragma once

#include <cstdint>
#include <string>

#include "map_framework/geometry/coordinate.h"
#include "map_framework/geometry/feature_id.h"
#include "navigation/directions/model/messages.h"

class TKVx_QELVDLandmark;

/// A place that instructions mention.
struct TKVDLandmark {
  TKVFeatureID featureID = {};
  /// It stands at a turn rather than along the way.
  bool isAtTurn = false;
  /// Entries of the map's style table.
  int32_t iconStyle = 0;
  int32_t textStyle = 0;
  std::string name = {};
  TKVCoordinate coordinate = kTKVCoordinateInvalid;

  static TKVDLandmark withProto(const TKVx_QELVDLandmark& message, bool isAtTurn);

  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVDLandmark&) const = default;
};
