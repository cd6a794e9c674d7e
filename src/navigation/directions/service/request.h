#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "map_framework/services/logging_types.h"
#include "navigation/directions/model/location/location.h"
#include "navigation/directions/model/search/search.h"

/// What the client will do with the answer.
enum class TKVDCompletionAction : uint64_t { kNone = 0, kGuidance = 1, kAR = 2 };

/// What a request says beside its search; each member may be absent.
struct TKVDRequestOptions {
  /// The logging identifiers of the element that caused a request.
  struct VisualElementSource {
    std::optional<std::string> ei = {};
    std::optional<std::string> ved = {};
  };

  std::optional<TKVDCompletionAction> completionAction = {};
  std::optional<bool> isPrefetch = {};
  std::optional<VisualElementSource> visualElementSource = {};
  std::optional<int32_t> veType = {};
};

/// A search, with the facts about the request that travel beside it.
struct TKVx_DirectionsRequest {
  using Ptr = std::shared_ptr<const TKVx_DirectionsRequest>;

  TKVDSearch::Ptr search = {};
  TKVDCompletionAction completionAction = TKVDCompletionAction::kNone;
  /// It only warms the cache.
  bool isPrefetch = false;

  // The element of the user interface that caused it, for logging. Equality ignores these.
  int32_t veType = TKVx_kDRUXTypeForLoggingNone;
  std::optional<std::string> ei = {};
  std::optional<std::string> ved = {};

  static Ptr create(TKVx_DirectionsRequest request) {
    return std::make_shared<TKVx_DirectionsRequest>(std::move(request));
  }
  /// An absent option takes its default: no completion action, no prefetch, no element, the no-logging type.
  static Ptr createWithSearch(TKVDSearch::Ptr search, const TKVDRequestOptions& options = {});

  /// Its completion action, prefetch flag, own logging identifiers and element type.
  TKVDRequestOptions requestOptions() const;
  /// The same options with another search.
  Ptr directionsRequestWithUpdatedSearch(TKVDSearch::Ptr newSearch) const;

  std::string description() const;
  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVx_DirectionsRequest& other) const;
};

/// `request` itself without a position, or when neither end of its search is the device's location.
TKVx_DirectionsRequest::Ptr DirectionsRequestWithUpdatedMyLocation(const TKVx_DirectionsRequest::Ptr& request,
                                                                   const TKVDLocation::Ptr& location);
