#include "kits/style/icons/icon_dictionary.h"
#include "map_framework/messages/trip.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/route_state/eta_map.h"
#include "navigation/directions/model/trips/trip.h"
#include "platform/graphics/archiving.h"

void TKVDTrip::fields(foundation::Archive& archive) {
  archive("durationFreeFlowSeconds", durationFreeFlowSeconds);
  archive("durationTrafficSeconds", durationTrafficSeconds);
  archive("durationConfidenceInterval", durationConfidenceInterval);
  archive("pessimisticArrivalTime", pessimisticArrivalTime);
  archive("pessimisticTimeToLeave", pessimisticTimeToLeave);
  archive("trafficData", trafficData);
  archive("delayCategory", delayCategory);
  archive("recommendedDistanceUnits", recommendedDistanceUnits);
  archive("dominantNotice", dominantNotice);
  archive("useTrafficProblemNotices", useTrafficProblemNotices);
  archive("trafficReportPrompt", trafficReportPrompt);
  archive("trafficReportIconDictionary", trafficReportIconDictionary);
  archive("preferredTransitPatternToken", preferredTransitPatternToken);
  archive("tripUpdateToken", tripUpdateToken);
  archive("isOffline", isOffline);
  archive("containsRoadBeacons", containsRoadBeacons);
  archive("tripIndex", tripIndex);
  archive("travelMode", travelMode);
  archive("polyline", polyline);
  archive("distanceMeters", distanceMeters);
  archive("summary", summary);
  archive("routeIcon", routeIcon);
  archive("landmarks", landmarks);
  archive("incidents", incidents);
  archive("countries", countries);
  archive("elevationProfile", elevationProfile);
  archive("routeDecorations", routeDecorations);
  archive("parkingDetails", parkingDetails);
  archive("options", options);
  archive("licensePlateRestriction", licensePlateRestriction);
  archive("feasibility", feasibility);
  archive("isInitialRequest", isInitialRequest);
  archive("extensions", extensions);
  archive("trafficDataOffset", trafficDataOffset);
  archive("lastUpdateTimeMs", lastUpdateTimeMs);
  archive("tripUpdateTokenStartingOffset", tripUpdateTokenStartingOffset);
  archive("isReconstructedFromTripUpdateToken", isReconstructedFromTripUpdateToken);
  archive("rerouteToken", rerouteToken);
  archive("searchAlongRouteToken", searchAlongRouteToken);
  archive("tripTilesToken", tripTilesToken);
  archive("tripId", tripId);
  archive("tripIdForLogging", tripIdForLogging);
  archive("ei", ei);
  archive("ved", ved);
  archive("etaMap", etaMap_);
  ArchiveObjects(archive, "waypoints", waypoints);
  ArchiveObjects(archive, "paths", paths);
  ArchiveObjects(archive, "notices", notices);
  ArchiveObjects(archive, "onRouteTrafficProblemNotices", onRouteTrafficProblemNotices);
  ArchiveObjects(archive, "routeFixtureNotices", routeFixtureNotices);
  ArchiveObjects(archive, "waypointRenderOverrides", waypointRenderOverrides);

  std::optional<std::string> responseBytes;
  if (ferrowDirectionsResponseBytes) responseBytes = *ferrowDirectionsResponseBytes;
  archive("ferrowDirectionsResponseBytes", responseBytes);

  if (!archive.isDecoding() || !archive.ok()) return;
  if (responseBytes) ferrowDirectionsResponseBytes = std::make_shared<std::string>(*std::move(responseBytes));
  indexContents();
}
