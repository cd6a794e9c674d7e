#pragma once

#include <gmock/gmock.h>

#include "navigation/ui/header/navigation_header_view.h"
#include "support/trips/trip_builder.h"
#include "support/views/test_window.h"

inline constexpr char kTwoLanes[] = R"(
    lane_guidance { guidance: NOT_ON_ROUTE lane_turn { shape: STRAIGHT } }
    lane_guidance { guidance: RECOMMENDED lane_turn { shape: NORMAL is_right_turn: true } })";

/// Feeds a header as the map does, and records what it reports.
class HeaderOwner : public TKVNavigationHeaderViewDelegate {
 public:
  void navHeaderViewDidSelectStep(TKVNavHeaderView&, const TKVDStep::Ptr& step, const TKVDTrip::Ptr&) override {
    selections.push_back(step->text().string());
  }
  void navHeaderViewDidChangeSize(TKVNavHeaderView&, CGSize size) override { sizes.push_back(size); }
  TKVNavGuidanceState::Ptr navGuidanceState() override { return state; }

  TKVNavGuidanceState::Ptr state;
  std::vector<std::string> selections;
  std::vector<CGSize> sizes;
};

class HeaderTest : public ViewTest {
 protected:
  HeaderTest() {
    defaults->setDistanceUnitPreference(static_cast<int64_t>(XEJDistanceUnit::kMetric));
    makeHeader(/*kv8=*/true);
  }

  template <typename Header = TKVNavigationHeaderView>
  void makeHeader(bool kv8, TKVNavHeaderViewLayout layout = TKVNavHeaderViewLayout::kRegular) {
    if (header) header->removeFromSuperview();
    TKVx_InjectTKVClientParameters()->navKV8Flag.setValue(kv8);
    const auto lanes = std::make_shared<TKVDLaneIconResources>(kv8);
    lanes->loadIcons();
    header = MakeView<Header>(layout, kv8);
    header->setDelegate(owner);
    header->setStepDataSource(std::make_shared<TKVNavStepPagingScrollViewDataSource>(
        lanes, [this] { return MakeView<TKVNavHeaderBannerView>(*TKVx_InjectTKVClientParameters(), defaults); }));
    screen.show(header, {{}, header->sizeThatFits({390, 0})});
  }

  /// The driver is `meters` before a step.
  void approach(const TKVDTrip::Ptr& trip, int stepIndex, int meters, int guidanceIndex = 0) {
    const TKVDStep::Ptr& step = trip->allSteps()[stepIndex];
    owner->state = TKVNavMutableGuidanceState{.routeState = TKVx_RouteState::stateWithRoutes({trip}, 0),
                                              .currentStep = step,
                                              .metersToNextStep = static_cast<double>(meters),
                                              .currentGuidanceIndex = guidanceIndex}
                       .copy();
    header->stepDataSource()->setRoute(trip, step, icons);
    header->stepDataSource()->setMetersToFirstStep(meters);
    header->reloadStepData();
    header->setSelectedStep(step, /*animated=*/false);
    header->updateNextStepHint();
    settle();
  }

  void settle() { dispatch::RunFor(1); }
  std::vector<std::string> texts() const { return VisibleTexts(*header->currentPageView()); }
  bool showsThen() const { return !FindViews<TKVx_NextStepView>(*header->currentPageView()).front()->isHidden(); }
  bool showsLanes() const { return header->laneGuidanceHeight() > 0; }

  std::shared_ptr<TKVNUserDefaults> defaults = InjectTKVNUserDefaults(TKVMapSessionIDMake());
  std::shared_ptr<TKVx_IconDictionary> icons = std::make_shared<TKVx_IconDictionary>();
  std::shared_ptr<HeaderOwner> owner = std::make_shared<HeaderOwner>();
  std::shared_ptr<TKVNavHeaderView> header;
};
