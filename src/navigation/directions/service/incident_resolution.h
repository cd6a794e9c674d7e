#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "map_framework/services/network/connection.h"
#include "navigation/directions/model/notices/incident.h"

/// Fetches the details of one incident, once for all who ask. Whoever shows the incident keeps this beside it;
/// destroying it drops the callbacks that still wait for the server. Main thread only.
class TKVDIncidentResolutionHelper {
 public:
  /// Gets the incident or an error.
  using Callback = std::function<void(const std::optional<TKVDIncident>&, const std::optional<foundation::Error>&)>;

  explicit TKVDIncidentResolutionHelper(TKVDIncident incident) : incident_(std::move(incident)) {}
  TKVDIncidentResolutionHelper(const TKVDIncidentResolutionHelper&) = delete;
  TKVDIncidentResolutionHelper& operator=(const TKVDIncidentResolutionHelper&) = delete;
  ~TKVDIncidentResolutionHelper();

  const TKVDIncident& incident() const { return incident_; }
  const std::optional<TKVDIncident>& resolvedIncident() const { return resolvedIncident_; }

  /// Answers on a later turn of the main queue. After a failure, the next call asks again.
  void resolveIncidentUsingConnection(TKVDASHConnection& connection, Callback callback);
  /// Starts the fetch unless one is running.
  void resolveIncidentUsingConnection(TKVDASHConnection& connection);

 private:
  void triggerCallbacks(std::optional<TKVDIncident> incident, const std::optional<foundation::Error>& error);

  const TKVDIncident incident_;
  std::optional<TKVDIncident> resolvedIncident_;
  std::vector<Callback> pendingCallbacks_;
  std::shared_ptr<TKVDASHProtobufferRequest> activeRequest_;
};
