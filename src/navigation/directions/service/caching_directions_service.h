#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "map_framework/services/client_parameters.h"
#include "navigation/directions/service/building/response_builder.h"
#include "navigation/directions/service/directions_service.h"
#include "navigation/directions/service/hybrid/hybrid_directions_service.h"
#include "navigation/directions/service/search_cache.h"
#include "navigation/settings/user_defaults.h"

/// The directions service of one navigation session. Held by a shared pointer, which its requests share until answered.
class TKVx_DirectionsService : public TKVDirectionsService,
                               public std::enable_shared_from_this<TKVx_DirectionsService> {
 public:
  /// All are required but the resource manager, without which responses have no icons.
  struct Dependencies {
    std::shared_ptr<const TKVKelvoryDirectionsService> kelvoryDirectionsService;
    std::shared_ptr<TKVx_XEJHybridDirectionsService> hybridDirectionsService;
    std::shared_ptr<const TKVCoreClientParameters> clientParameters;
    std::shared_ptr<const TKVDUserDefaults> userDefaults;
    /// The location pipeline's answers of those names; null until there is a fix.
    std::function<TKVDLocation::Ptr()> lastLocation;
    std::function<TKVDLocation::Ptr()> userLocation;
    std::shared_ptr<TKVServerResourceManager> resourceManager;
    std::shared_ptr<const TKVTimingClock> timingClock;
  };

  explicit TKVx_DirectionsService(Dependencies dependencies)
      : uses_(std::move(dependencies)), directionsEntries_(uses_.timingClock) {}

  const std::shared_ptr<const TKVTimingClock>& timingClock() const { return uses_.timingClock; }
  const std::shared_ptr<TKVServerResourceManager>& resourceManager() const { return uses_.resourceManager; }

  TKVx_DirectionsSearchToken::Ptr requestDirections(TKVx_DirectionsRequest::Ptr request, bool onlineOnly,
                                                    XEJDistanceUnit distanceUnit, DirectionsHandler handler) override;
  void handleDirectionsResponse(MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto> message, bool cacheable,
                                TKVx_DirectionsRequest::Ptr request, TKVDLocation::Ptr location,
                                TKVx_DirectionsSearchToken::Ptr token, DirectionsHandler handler) override;
  /// As above, for an answer obtained the way `status` says. What the offline router alone answered is handed on but
  /// not kept: the next search for it asks again.
  void handleDirectionsResponse(MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto> message, bool cacheable,
                                TKVx_DirectionsRequest::Ptr request, TKVDLocation::Ptr location,
                                const TKVHybridResponseStatus& status, TKVx_DirectionsSearchToken::Ptr token,
                                DirectionsHandler handler);
  void abandonDirectionsSearch(const TKVx_DirectionsSearchToken::Ptr& token) override;

  TKVx_RerouteRequestToken::Ptr requestRerouteWithLocation(TKVDLocation::Ptr location,
                                                           const TKVDJourneyParameters& journey,
                                                           const std::optional<std::string>& rerouteToken,
                                                           RerouteHandler handler) override;
  TKVx_DirectionsUpdateToken::Ptr requestDirectionsUpdate(const TKVDJourneyParameters& journey,
                                                          const TKVDTripUpdateParameters& update,
                                                          DirectionsUpdateHandler handler) override;

  void clearCachedResponseForSearch(const TKVDSearch& search) override {
    directionsEntries_.removeEntryForSearch(search);
  }
  void clearCache() override { directionsEntries_.removeAllEntries(); }
  bool cachedDirectionsResponseIsValidForDisplay(const TKVDResponse& response, int64_t timestampMs) const override;

 protected:
  using RequestProto = TKVx_PRWDFerrowDirectionsRequestProto;
  using ResponseProto = TKVx_PRWDFerrowDirectionsResponseProto;
  using Builder = TKVx_DirectionsResponseBuilder;
  using Entry = TKVx_DirectionsSearchEntry;

  // For subclasses that add to requests or watch the traffic.
  virtual void appendAdditionalInformationToRequest(RequestProto&) {}
  virtual void appendAdditionalInformationToRequestForNav(RequestProto&) {}
  virtual void didFindResponseInCache(const TKVDResponse&, bool /*isPrefetchUpgrade*/) {}
  virtual void receivedOfflineResponseProto(const MessagePtr<ResponseProto>&, const RequestProto&, const Error&,
                                            bool /*cacheable*/) {}
  virtual void logFerrowRequest(const RequestProto&) {}
  virtual void logFerrowResponse(const ResponseProto&) {}
  virtual Entry::Ptr createEntryForDirectionsRequest(const TKVx_DirectionsRequest& request, int64_t timestampMs,
                                                     bool isRefinedRequest);
  virtual void resolveDirectionsFromResponseProto(Builder::Input input, Builder::Handler handler);

 private:
  /// A search on its way from request to answer.
  struct PendingSearch {
    TKVx_DirectionsRequest::Ptr request;
    TKVDLocation::Ptr location;
    Entry::Ptr entry;
    TKVx_DirectionsSearchToken::Ptr token;
    bool cacheable = true;
  };

  Entry::Ptr newEntry(const TKVx_DirectionsRequest& request, bool isRefinedRequest = false);
  void answerFromCache(Entry& entry, const TKVx_DirectionsRequest& request, DirectionsHandler handler);
  void sendSearch(const PendingSearch& search, bool onlineOnly, XEJDistanceUnit distanceUnit,
                  DirectionsHandler handler);
  void buildInNewEntry(PendingSearch search, MessagePtr<ResponseProto> message, const TKVHybridResponseStatus& status,
                       DirectionsHandler handler);
  void buildSearchResponse(const PendingSearch& search, MessagePtr<ResponseProto> message,
                           const TKVHybridResponseStatus& status, const Error& networkError);
  void completeSearch(const PendingSearch& search, const Builder& builder, const TKVHybridResponseStatus& status,
                      const Error& error);
  void updateCache(const PendingSearch& search, const Builder& builder, const TKVHybridResponseStatus& status,
                   bool succeeded);

  RequestProto guidanceRequest(TKVx_PRWDUpdateRouteParamsProto::UpdateType type, TKVx_PRWDOptions options,
                               const TKVDJourneyParameters& journey, bool addMyLocationWaypoint);
  void buildRerouteResponse(Builder::Input input, const TKVx_RerouteRequestToken::Ptr& token,
                            const RerouteHandler& handler);

  const Dependencies uses_;
  TKVx_DirectionsSearchManager directionsEntries_;
};
