#include "navigation/directions/service/request.h"

#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/value_semantics.h"
#include "platform/foundation/format.h"

namespace {

const char* NameOf(TKVDCompletionAction action) {
  switch (action) {
    case TKVDCompletionAction::kGuidance:
      return "Guidance";
    case TKVDCompletionAction::kAR:
      return "AR";
    default:
      return "None";
  }
}

bool IsMyLocation(const TKVDWaypoint::Ptr& waypoint) { return waypoint && waypoint->isSourceMyLocation(); }

}  // namespace

TKVx_DirectionsRequest::Ptr TKVx_DirectionsRequest::createWithSearch(TKVDSearch::Ptr search,
                                                                     const TKVDRequestOptions& options) {
  TKVx_DirectionsRequest request{.search = std::move(search),
                                 .completionAction = options.completionAction.value_or(TKVDCompletionAction::kNone),
                                 .isPrefetch = options.isPrefetch.value_or(false),
                                 .veType = options.veType.value_or(TKVx_kDRUXTypeForLoggingNone)};
  if (options.visualElementSource) {
    request.ei = options.visualElementSource->ei;
    request.ved = options.visualElementSource->ved;
  }
  return create(std::move(request));
}

TKVDRequestOptions TKVx_DirectionsRequest::requestOptions() const {
  return {.completionAction = completionAction,
          .isPrefetch = isPrefetch,
          .visualElementSource = TKVDRequestOptions::VisualElementSource{ei, ved},
          .veType = veType};
}

TKVx_DirectionsRequest::Ptr TKVx_DirectionsRequest::directionsRequestWithUpdatedSearch(
    TKVDSearch::Ptr newSearch) const {
  return createWithSearch(std::move(newSearch), requestOptions());
}

std::string TKVx_DirectionsRequest::description() const {
  return foundation::Format("TKVx_DirectionsRequest %p (%lu): search %@ isPrefetch %d navMode %@", this, hash(), search,
                            isPrefetch, NameOf(completionAction));
}

uint64_t TKVx_DirectionsRequest::hash() const {
  return FoldHash(1, 37, {search ? search->hash() : 0, isPrefetch, completionAction});
}

void TKVx_DirectionsRequest::fields(foundation::Archive& archive) {
  archive("search", search);
  archive("completionAction", completionAction);
  archive("isPrefetch", isPrefetch);
  archive("veType", veType);
  archive("ei", ei);
  archive("ved", ved);
}

bool TKVx_DirectionsRequest::operator==(const TKVx_DirectionsRequest& other) const {
  return TKVAreEqualOrBothNil(search, other.search) && isPrefetch == other.isPrefetch &&
         completionAction == other.completionAction;
}

TKVx_DirectionsRequest::Ptr DirectionsRequestWithUpdatedMyLocation(const TKVx_DirectionsRequest::Ptr& request,
                                                                   const TKVDLocation::Ptr& location) {
  if (!request || !request->search || !location || !location->hasPosition()) return request;
  if (!IsMyLocation(request->search->startingPoint) && !IsMyLocation(request->search->destination())) return request;
  return request->directionsRequestWithUpdatedSearch(
      DirectionsSearchWithUpdatedMyLocation(request->search, location->coordinate()));
}
