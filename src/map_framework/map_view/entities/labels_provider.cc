#include "map_framework/map_view/entities/labels_provider.h"

#include <algorithm>
#include <cmath>

#include "platform/views/layers/animation.h"

namespace {

constexpr double kEnlargedScale = 1.6;
constexpr double kGrowthSeconds = 0.2;

}  // namespace

void TKVLabelsEntityProvider::setFeatures(std::vector<TKVPointOfInterest::Ptr> features) {
  features_ = std::move(features);
  std::erase(features_, nullptr);
  setNeedsRedraw();
}

void TKVLabelsEntityProvider::enlargeLabelableFeatureMatchingSelector(
    tkvcore::vector::LabelableFeatureSelector selector, bool animated) {
  selector_ = std::move(selector);
  growthEnd_ = animated ? CACurrentMediaTime() + kGrowthSeconds : 0;
  setNeedsRedraw();
}

double TKVLabelsEntityProvider::scaleOf(const TKVPointOfInterest& feature) const {
  if (!isEnlarged(feature)) return 1;
  return std::lerp(kEnlargedScale, 1.0, std::max(0.0, growthEnd_ - CACurrentMediaTime()) / kGrowthSeconds);
}

bool TKVLabelsEntityProvider::isAnimating() const { return CACurrentMediaTime() < growthEnd_; }

void TKVClientVectorOpsEntityProvider::addClientVectorOps(Ops ops) {
  if (ops) ops_.push_back(std::move(ops));
  setNeedsRedraw();
}

void TKVClientVectorOpsEntityProvider::removeClientVectorOps(const Ops& ops) {
  if (std::erase(ops_, ops) > 0) setNeedsRedraw();
}
