#include "navigation/directions/service/incident_resolution.h"

#include <utility>

#include "map_framework/messages/incidents.pb.h"
#include "map_framework/messages/request_ids.h"

TKVDIncidentResolutionHelper::~TKVDIncidentResolutionHelper() {
  if (activeRequest_) activeRequest_->cancel();
}

void TKVDIncidentResolutionHelper::resolveIncidentUsingConnection(TKVDASHConnection& connection, Callback callback) {
  if (incident_.detailsResolved || resolvedIncident_) {
    const TKVDIncident& answer = incident_.detailsResolved ? incident_ : *resolvedIncident_;
    if (callback) dispatch::MainQueue().async(std::bind_front(std::move(callback), answer, std::nullopt));
    return;
  }
  if (callback) pendingCallbacks_.push_back(std::move(callback));
  resolveIncidentUsingConnection(connection);
}

void TKVDIncidentResolutionHelper::resolveIncidentUsingConnection(TKVDASHConnection& connection) {
  if (activeRequest_) return;
  TKVx_PRWTrafficIncidentsRequestProto message;
  message.add_incident_id(incident_.incidentID);
  message.set_return_attribution(true);
  activeRequest_ = TKVDASHProtobufferRequest::requestWithID<TKVx_PRWTrafficIncidentsResponseProto>(
      kTKVRequestIDTrafficIncidents, message, dispatch::MainQueue(), [this](auto response, const auto& error) {
        activeRequest_ = nullptr;
        if (error) return triggerCallbacks(std::nullopt, error);
        resolvedIncident_ = response->incident_details().empty()
                                ? incident_.incidentByMarkingAsCleared()
                                : TKVDIncident::withIncidentDetails(response->incident_details(0));
        triggerCallbacks(resolvedIncident_, std::nullopt);
      });
  connection.sendRequest(activeRequest_);
}

// A callback may ask again or destroy this object, so nothing of it is used once the first has run.
void TKVDIncidentResolutionHelper::triggerCallbacks(std::optional<TKVDIncident> incident,
                                                    const std::optional<foundation::Error>& error) {
  for (const Callback& callback : std::exchange(pendingCallbacks_, {})) callback(incident, error);
}
