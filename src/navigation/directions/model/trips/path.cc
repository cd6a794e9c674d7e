#include "navigation/directions/model/trips/path.h"

#include "navigation/directions/model/archiving.h"

TKVDPath::Ptr TKVDPath::pathWithDelayCategory(TKVDDelayCategory category) const {
  TKVDPath path = *this;
  path.delayCategory = category;
  return create(std::move(path));
}

void TKVDPath::fields(foundation::Archive& archive) {
  archive("travelMode", travelMode);
  archive("summary", summary);
  archive("destinationTimeZone", destinationTimeZone);
  archive("distanceMeters", distanceMeters);
  archive("durationFreeFlowSeconds", durationFreeFlowSeconds);
  archive("durationTrafficSeconds", durationTrafficSeconds);
  archive("delayCategory", delayCategory);
  archive("recommendedDistanceUnits", recommendedDistanceUnits);
  ArchiveObjects(archive, "steps", steps);
  ArchiveObjects(archive, "stepGroups", stepGroups);
  ArchiveObjects(archive, "notices", notices);
}
