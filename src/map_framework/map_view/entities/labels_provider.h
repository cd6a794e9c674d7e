#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "map_framework/map_view/entities/entity_provider.h"
#include "map_framework/map_view/entities/point_of_interest.h"

namespace tkvcore::vector {

/// An empty one matches nothing.
using LabelableFeatureSelector = std::function<bool(const TKVPointOfInterest&)>;

}  // namespace tkvcore::vector

/// The map's own labels, such as traffic incidents, which the host supplies.
class TKVLabelsEntityProvider : public TKVMapContent {
 public:
  const std::vector<TKVPointOfInterest::Ptr>& features() const { return features_; }
  void setFeatures(std::vector<TKVPointOfInterest::Ptr> features);

  /// Those that were enlarged before return to their size.
  void enlargeLabelableFeatureMatchingSelector(tkvcore::vector::LabelableFeatureSelector selector, bool animated);
  bool isEnlarged(const TKVPointOfInterest& feature) const { return selector_ && selector_(feature); }
  /// How large it is drawn now; 1 is the usual size.
  double scaleOf(const TKVPointOfInterest& feature) const;
  bool isAnimating() const;

 private:
  std::vector<TKVPointOfInterest::Ptr> features_;
  tkvcore::vector::LabelableFeatureSelector selector_;
  double growthEnd_ = 0;  // A media time.
};

/// Labels that are put on the map and taken off together.
struct TKVClientVectorOps {
  std::vector<TKVPointOfInterest::Ptr> labels;
};

/// The labels that the library adds to the map's own.
class TKVClientVectorOpsEntityProvider : public TKVMapContent {
 public:
  using Ops = std::shared_ptr<const TKVClientVectorOps>;

  const std::vector<Ops>& clientVectorOps() const { return ops_; }
  void addClientVectorOps(Ops ops);
  void removeClientVectorOps(const Ops& ops);

 private:
  std::vector<Ops> ops_;
};
