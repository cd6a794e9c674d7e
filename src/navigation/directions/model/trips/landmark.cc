#include "navigation/directions/model/trips/landmark.h"

#include "map_framework/messages/geometry_conversions.h"
#include "map_framework/messages/step.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/value_semantics.h"

TKVDLandmark TKVDLandmark::withProto(const TKVx_QELVDLandmark& message, bool isAtTurn) {
  return {.featureID = TKVFeatureIDMakeFromProto(message.id()),
          .isAtTurn = isAtTurn,
          .iconStyle = message.pin_style(),
          .textStyle = message.text_style(),
          .name = message.name(),
          .coordinate = {message.point().lat_e7() * 1e-7, message.point().lng_e7() * 1e-7}};
}

uint64_t TKVDLandmark::hash() const {
  return FoldHash(1, 23,
                  {isAtTurn, textStyle, iconStyle, TKVFeatureIDHashWithCellID(featureID), TKVCoordinateHash(coordinate),
                   HashOfText(name)});
}

void TKVDLandmark::fields(foundation::Archive& archive) {
  archive("isAtTurn", isAtTurn);
  archive("iconStyle", iconStyle);
  archive("textStyle", textStyle);
  archive("name", name);
  archive("_coordinate", coordinate);
  archive("_featureID", featureID);
}
