#pragma once

#include "kits/style/icons/icon_dictionary.h"
#include "navigation/ui/header/banner_view.h"

class TKVNavStepPagingScrollViewDataSource;

/// May adjust each page of the header's step pager once it shows its step.
class TKVNavStepPagingScrollViewDataSourceDelegate {
 public:
  virtual ~TKVNavStepPagingScrollViewDataSourceDelegate() = default;
  /// The page has just been filled with its step.
  virtual void navStepViewDataSourceCustomizePageView(TKVNavStepPagingScrollViewDataSource& dataSource,
                                                      TKVNavHeaderBannerView& page, int index,
                                                      const TKVDStep::Ptr& step, PagingScrollView& pagingView) = 0;
};

/// Makes a page of each step that remains, the current one first. Changes show once the paging view is reloaded.
class TKVNavStepPagingScrollViewDataSource : public PagingScrollViewDataSource {
 public:
  using BannerViewCreator = std::function<std::shared_ptr<TKVNavHeaderBannerView>()>;

  TKVNavStepPagingScrollViewDataSource(std::shared_ptr<const TKVDLaneIconResources> laneIconResources,
                                       BannerViewCreator bannerViewCreator)
      : laneIconResources_(std::move(laneIconResources)), bannerViewCreator_(std::move(bannerViewCreator)) {}

  /// Takes the route only if its polyline is another one. A step that is not on the route moves nothing.
  void setRoute(const TKVDTrip::Ptr& route, const TKVDStep::Ptr& currentStep,
                const std::shared_ptr<const TKVx_IconDictionary>& iconDictionary);
  void setSteps(std::vector<TKVDStep::Ptr> steps, const std::shared_ptr<const TKVx_IconDictionary>& iconDictionary);
  /// Those behind the driver too.
  const std::vector<TKVDStep::Ptr>& steps() const { return allSteps_; }
  std::optional<int> pageIndexOfStep(const TKVDStep::Ptr& step) const;

  /// What the first page shows; the others show the distance from the step before.
  int32_t metersToFirstStep() const { return metersToFirstStep_; }
  void setMetersToFirstStep(int32_t meters) { metersToFirstStep_ = meters; }

  std::shared_ptr<TKVNavStepPagingScrollViewDataSourceDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVNavStepPagingScrollViewDataSourceDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  int numberOfPages(PagingScrollView& /*pagingView*/) override { return static_cast<int>(remainingSteps().size()); }
  std::shared_ptr<PagingScrollViewPage> pageViewForIndex(PagingScrollView& pagingView, int index) override;

 private:
  std::span<const TKVDStep::Ptr> remainingSteps() const { return std::span(allSteps_).subspan(firstPageStep_); }
  void cacheAllImages(const TKVx_IconDictionary& source);
  int64_t pathIndexOfStep(const TKVDStep& step) const;

  const std::shared_ptr<const TKVDLaneIconResources> laneIconResources_;
  const BannerViewCreator bannerViewCreator_;
  /// The shields of every route so far.
  const std::shared_ptr<TKVx_IconDictionary> iconDictionary_ = std::make_shared<TKVx_IconDictionary>();
  TKVDTrip::Ptr route_;
  std::vector<TKVDStep::Ptr> allSteps_;
  size_t firstPageStep_ = 0;
  int32_t metersToFirstStep_ = 0;
  std::weak_ptr<TKVNavStepPagingScrollViewDataSourceDelegate> delegate_;
};
