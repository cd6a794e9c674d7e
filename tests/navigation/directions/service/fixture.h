#pragma once

#include <gmock/gmock.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/services/services.h"
#include "navigation/directions/model/location_descriptors.h"
#include "navigation/directions/service/caching_directions_service.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

using RequestProto = TKVx_PRWDFerrowDirectionsRequestProto;
using ResponseProto = TKVx_PRWDFerrowDirectionsResponseProto;

inline ResponseProto Directions(const std::string& text) {
  return MessageFromText<ResponseProto>("response { directions { " + text + " } }");
}

inline TKVx_DirectionsRequest::Ptr RequestTo(TKVDWaypoint::Ptr destination) {
  return TKVx_DirectionsRequest::create(
      {TKVDSearch::create({.startingPoint = TKVDWaypoint::create({.source = TKVDWaypointSource::kMyLocation}),
                           .waypoints = {std::move(destination)}})});
}

/// A directions service on a scripted network, for a device at `location`.
class ServiceTest : public PlatformTest {
 protected:
  struct Answer {
    TKVDResponse::Ptr response;
    std::optional<foundation::Error> error;
    TKVx_RouteState::Ptr state = {};
  };

  TKVx_DirectionsSearchToken::Ptr search(const TKVx_DirectionsRequest::Ptr& request) {
    return service->requestDirections(
        request, /*onlineOnly=*/false, XEJDistanceUnit::kMetric,
        [this](auto response, auto, auto, auto, auto error) { answers.push_back({response, error}); });
  }
  void update(const TKVDJourneyParameters& journey, const TKVDTripUpdateParameters& parameters) {
    service->requestDirectionsUpdate(journey, parameters, [this](auto state, auto response, auto, auto error) {
      answers.push_back({response, error, state});
    });
  }
  void moveTo(TKVCoordinate coordinate) {
    location = TKVDLocation::locationWithCoordinate(coordinate, false);
    services->connection()->setLocationDescriptors({LocationDescriptorForLocation(*location)});
  }
  std::vector<ScriptedTransport::Call> sent() const { return transport->calls(kTKVRequestIDDirections); }

  std::shared_ptr<ScriptedTransport> transport = ScriptedTransport::install();
  std::shared_ptr<TKVServices> services = TKVServices::sharedServicesSync();
  std::shared_ptr<TKVKelvoryDirectionsService> online =
      std::make_shared<TKVKelvoryDirectionsService>(std::make_shared<TKVHybridFetcher>(services->connection()));
  std::shared_ptr<TKVx_XEJHybridDirectionsService> hybrid =
      std::make_shared<TKVx_XEJHybridDirectionsService>(online, nullptr, services->connection(), services->clock());
  TKVDLocation::Ptr location = TKVDLocation::locationWithCoordinate({48, 11}, false);
  TKVx_DirectionsService::Dependencies dependencies() {
    return {online,
            hybrid,
            services->clientParameters(),
            InjectTKVNUserDefaults(TKVMapSessionIDMake()),
            [this] { return location; },
            [this] { return location; },
            services->resourceManager(),
            services->clock()};
  }

  std::shared_ptr<TKVx_DirectionsService> service = std::make_shared<TKVx_DirectionsService>(dependencies());
  std::vector<Answer> answers;
};
