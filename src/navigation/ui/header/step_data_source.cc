#include "navigation/ui/header/step_data_source.h"

#include <algorithm>

namespace {

std::optional<int> IndexOf(std::span<const TKVDStep::Ptr> steps, const TKVDStep::Ptr& step) {
  const auto found = std::ranges::find(steps, step);
  return found == steps.end() ? std::nullopt : std::optional<int>(found - steps.begin());
}

}  // namespace

void TKVNavStepPagingScrollViewDataSource::setRoute(const TKVDTrip::Ptr& route, const TKVDStep::Ptr& currentStep,
                                                    const std::shared_ptr<const TKVx_IconDictionary>& iconDictionary) {
  if (!TKVDTripsSharePolyline(route, route_)) {
    route_ = route;
    setSteps(route ? route->allSteps() : std::vector<TKVDStep::Ptr>(), iconDictionary);
  }
  if (const auto index = IndexOf(allSteps_, currentStep)) firstPageStep_ = *index;
}

void TKVNavStepPagingScrollViewDataSource::setSteps(std::vector<TKVDStep::Ptr> steps,
                                                    const std::shared_ptr<const TKVx_IconDictionary>& iconDictionary) {
  allSteps_ = std::move(steps);
  firstPageStep_ = 0;
  if (iconDictionary) cacheAllImages(*iconDictionary);
}

void TKVNavStepPagingScrollViewDataSource::cacheAllImages(const TKVx_IconDictionary& source) {
  for (const auto& step : allSteps_) {
    for (const auto& cue : step->cueMap().allCues()) {
      if (cue->iconURL.empty()) continue;
      const TKVx_IconKey key = {cue->iconURL, TKVx_kIconTypeTransitRegular};
      iconDictionary_->setIconResource(source.iconResourceForKey(key), key);
    }
  }
}

std::optional<int> TKVNavStepPagingScrollViewDataSource::pageIndexOfStep(const TKVDStep::Ptr& step) const {
  return IndexOf(remainingSteps(), step);
}

/// The number of paths for a step beyond them all.
int64_t TKVNavStepPagingScrollViewDataSource::pathIndexOfStep(const TKVDStep& step) const {
  if (!route_) return 0;
  const auto reachesStep = [&](const TKVDPath::Ptr& path) { return path->endPointIndex() >= step.pointIndex; };
  return std::ranges::find_if(route_->paths, reachesStep) - route_->paths.begin();
}

std::shared_ptr<PagingScrollViewPage> TKVNavStepPagingScrollViewDataSource::pageViewForIndex(
    PagingScrollView& pagingView, int index) {
  // The view may ask before it has been told that there are fewer steps.
  if (index < 0 || index >= numberOfPages(pagingView)) return nullptr;
  const TKVDStep::Ptr step = remainingSteps()[index];
  auto page = std::static_pointer_cast<TKVNavHeaderBannerView>(
      pagingView.dequeueReusablePage(TKVNavHeaderBannerViewReuseIdentifier));
  if (!page) page = bannerViewCreator_();
  if (!page) return nullptr;
  page->setStep(step, route_, pathIndexOfStep(*step),
                index == 0 ? metersToFirstStep_ : step->distanceFromPrevStepMeters, iconDictionary_,
                laneIconResources_);
  if (const auto customizer = delegate()) {
    customizer->navStepViewDataSourceCustomizePageView(*this, *page, index, step, pagingView);
  }
  return page;
}
