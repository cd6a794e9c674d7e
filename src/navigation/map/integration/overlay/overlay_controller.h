#pragma once

#include <memory>
#include <optional>

#include "navigation/api/values/display_options.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/guidance/navigation_events.h"
#include "navigation/guidance/speed_limit/speed_limit_controller.h"
#include "navigation/map/integration/accessory_view.h"
#include "navigation/map/integration/ui_bounds_provider.h"
#include "navigation/ui/footer/footer_view.h"
#include "navigation/ui/header/navigation_header_view.h"
#include "navigation/ui/incident/incident_header_view.h"
#include "navigation/ui/prompts/prompt_controller.h"

class TKVDTurnArrowEntityProvider;
class TKVNavGuidanceManager;
class TKVNavigationServices;
class TKVNavigationTripProgressBar;
class TKVNOverlayButton;
class TKVNSpeedLimitView;
struct TKVPointOfInterest;

/// Hears what the driver does in the overlay: the recentre button and paging through the steps.
class TKVNavigationOverlayControllerDelegate {
 public:
  virtual ~TKVNavigationOverlayControllerDelegate() = default;
  virtual void didTapRecenterButton() = 0;
  /// The user has paged the header to this step.
  virtual void navOverlayControllerDidSelectStep(const TKVDStep::Ptr& step) = 0;
  /// The driver has passed the step that the user had paged to.
  virtual void navOverlayControllerDidResumeFollowing() = 0;
};

/// Decides which navigation views lie over one map view, what they show and where they sit, and publishes how much of
/// the map they leave free. Everything starts switched off. Main thread only.
class TKVNavigationOverlayController final : public TKVNavigationUIBoundsProvider,
                                             public TKVx_TKVNPromptOverlayHost,
                                             public TKVNavProgressionListener,
                                             public TKVNavRouteChangeListener,
                                             public TKVNSpeedLimitEventListener,
                                             public TKVNavigationHeaderViewDelegate,
                                             public TKVNavigationFooterViewDelegate,
                                             public TKVNavigationIncidentHeaderViewDelegate,
                                             public std::enable_shared_from_this<TKVNavigationOverlayController> {
 public:
  /// Without a turn-arrow provider it makes its own, drawn in the map's turn-arrow pass.
  static std::shared_ptr<TKVNavigationOverlayController> create(
      const std::shared_ptr<TKVMapView>& mapView, std::shared_ptr<TKVNavigationServices> navigationServices,
      std::shared_ptr<TKVNavGuidanceManager> navGuidanceManager,
      std::shared_ptr<TKVNSpeedLimitController> speedLimitController,
      std::shared_ptr<TKVDTurnArrowEntityProvider> turnArrowEntityProvider = nullptr);
  ~TKVNavigationOverlayController() override;

  void setDelegate(std::weak_ptr<TKVNavigationOverlayControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isGuidanceActive() const;
  void setGuidanceActive(bool active);
  TKVNavigationLightingMode lightingMode() const { return lightingMode_; }
  void setLightingMode(TKVNavigationLightingMode mode);

  // What shows during guidance.
  bool isHeaderEnabled() const { return headerEnabled_; }
  void setHeaderEnabled(bool enabled);
  bool isFooterEnabled() const { return footerEnabled_; }
  void setFooterEnabled(bool enabled);
  bool isTripProgressBarEnabled() const { return tripProgressBarEnabled_; }
  void setTripProgressBarEnabled(bool enabled);
  bool shouldDisplaySpeedLimit() const { return shouldDisplaySpeedLimit_; }
  void setShouldDisplaySpeedLimit(bool display) { setCornerSwitch(shouldDisplaySpeedLimit_, display); }
  bool shouldDisplaySpeedometer() const { return shouldDisplaySpeedometer_; }
  void setShouldDisplaySpeedometer(bool display) { setCornerSwitch(shouldDisplaySpeedometer_, display); }
  /// With or without guidance. It takes the place of the speed limit.
  bool isRecenterButtonVisible() const { return recenterButtonVisible_; }
  void setRecenterButtonVisible(bool visible) { setCornerSwitch(recenterButtonVisible_, visible); }

  const TKVNavHeaderAppearance& headerAppearance() const { return headerAppearance_; }
  /// Its night mode gives way to the lighting mode.
  void setHeaderAppearance(const TKVNavHeaderAppearance& appearance);
  const std::optional<TKVNavigationSpeedometerUIOptions>& speedometerUIOptions() const { return speedometerUIOptions_; }
  void setSpeedometerUIOptions(const std::optional<TKVNavigationSpeedometerUIOptions>& options);

  void resetNavHeaderToCurrentStep();

  void showDetailsForIncidentPOI(const TKVPointOfInterest& incident);
  void showDetailsForIncident(const TKVDIncident& incident);
  void hideIncidentDetails();

  /// Ignored without guidance, whose end also drops the view. Null removes it.
  void setHeaderAccessoryView(std::shared_ptr<TKVNavigationAccessoryView> view);
  void invalidateLayoutForAccessoryView(const TKVNavigationAccessoryView* view);

  // Layout. The guides are null once the map view is gone.
  std::shared_ptr<UILayoutGuide> navigationHeaderLayoutGuide() {
    return layoutGuide(headerGuide_, NSLayoutAttribute::kTop);
  }
  std::shared_ptr<UILayoutGuide> navigationFooterLayoutGuide() {
    return layoutGuide(footerGuide_, NSLayoutAttribute::kBottom);
  }
  UIEdgeInsets headerViewEdgeInsets() const;
  UIEdgeInsets footerViewEdgeInsets() const;
  bool isLandscapeMode() const;
  bool isHeaderVisible() const { return IsShown(headerView_.get()); }
  bool isFooterVisible() const { return IsShown(footerView_.get()); }
  bool isHeaderAccessoryViewVisible() const { return IsShown(accessoryView_.get()); }
  void layoutMapViewSubviews();

  CGRect calloutViewport() const override { return calloutViewport_; }
  CGRect headerExtraBounds() const override;
  CGRect recenterButtonBounds() const override;
  CGRect speedLimitBounds() const override;
  CGRect compassBounds() const override;

  CGRect maxViewport() const override;
  std::shared_ptr<UIView> view() const override;
  void addOverlayView(const std::shared_ptr<UIView>& overlay, LayoutBlock layoutBlock) override;
  /// Ignores a prompt that another has already replaced.
  void removeOverlayView(const std::shared_ptr<UIView>& overlay) override;

 private:
  using Constraint = std::shared_ptr<NSLayoutConstraint>;
  using State = TKVNavGuidanceState::Ptr;

  /// Keeps an item's two sides at a distance from another's.
  struct Sides {
    void pin(UILayoutItem& item, UILayoutItem& container);
    void setInsets(const UIEdgeInsets& insets) const;

    Constraint leading, trailing;
  };

  struct Guide {
    void update(const UIEdgeInsets& insets, CGFloat newHeight) const;

    std::shared_ptr<UILayoutGuide> guide;
    Sides sides;
    Constraint height;
  };

  TKVNavigationOverlayController(const std::shared_ptr<TKVMapView>& mapView,
                                 std::shared_ptr<TKVNavigationServices> navigationServices,
                                 std::shared_ptr<TKVNavGuidanceManager> navGuidanceManager,
                                 std::shared_ptr<TKVNSpeedLimitController> speedLimitController,
                                 std::shared_ptr<TKVDTurnArrowEntityProvider> turnArrowEntityProvider);

  static bool IsShown(const UIView* view) { return view && view->superview(); }
  bool isNight() const { return lightingMode_ == TKVNavigationLightingMode::kLowLight; }
  /// The map view, when a view with this switch belongs on it now; otherwise null.
  std::shared_ptr<TKVMapView> mapViewIfGuiding(bool viewEnabled) const;

  // overlay_controller.cc
  void navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&, const State& state) override;
  void navGuidanceManagerDidChangeStepWithState(TKVNavEventDispatcher&, const State& state,
                                                const TKVNavGuidanceStepChangeEventMetadata&) override;
  void navGuidanceManagerDidChangeRouteWithState(TKVNavEventDispatcher&, const State& state,
                                                 const TKVNavGuidanceRouteChangeEventMetadata& metadata) override;
  void navGuidanceManagerIsApproachingGuidanceEvent(TKVNavEventDispatcher&, const TKVDGuidanceEvent::Ptr&,
                                                    int32_t meters) override {
    latestEventMetersToStep_ = meters;
  }
  void navGuidanceManagerDidReceiveGuidanceEvent(TKVNavEventDispatcher&, const TKVDGuidanceEvent::Ptr&,
                                                 int32_t meters) override {
    latestEventMetersToStep_ = meters;
  }
  void navGuidanceManagerDidRequestRerouteWithState(TKVNavEventDispatcher&, const State&,
                                                    const TKVNavGuidanceRerouteRequestEventMetadata&) override {
    latestEventMetersToStep_ = 0;
  }
  void dismissIncidentHeaderView(TKVNavigationIncidentHeaderView&) override { hideIncidentDetails(); }
  void updatedSizeOfIncidentHeaderView(TKVNavigationIncidentHeaderView&) override { updateViewport(); }
  void updateAllGuidanceUIComponents();
  void updateTurnArrow();
  void reportEventDistance();

  // header.cc
  void navHeaderViewDidSelectStep(TKVNavHeaderView&, const TKVDStep::Ptr& step, const TKVDTrip::Ptr&) override;
  void navHeaderViewDidChangeSize(TKVNavHeaderView&, CGSize) override;
  State navGuidanceState() override { return state_; }
  /// The one that the user has paged to, or else the current one.
  TKVDStep::Ptr shownStep() const;
  void makeHeaderView();
  void styleHeader();
  void updateHeader();
  void updateHeaderContents();
  void updateHeaderDistance();
  void checkIfManuallySelectedStepHasBeenPassed();

  // header_accessory.cc
  bool shouldHeaderAccessoryViewBeVisible() const;
  UIEdgeInsets accessoryInsetsFromHeader() const;
  CGFloat accessoryRestingTop() const;
  void addHeaderAccessoryView(bool animated);
  void removeHeaderAccessoryView(bool animated);
  void slideAccessoryTo(CGFloat top, UIView::Completion completion = {});
  void updateHeaderAccessoryView();
  void updateHeaderAccessoryViewHeightConstraint();

  // footer.cc
  void navFooterViewDidChangeSize(TKVNavigationFooterView&, CGSize) override;
  void updateFooter();
  void updateFooterContents();
  void updateProgressBar();

  // corner.cc
  void speedLimitControllerDidUpdateSpeedLimitInfo(TKVNSpeedLimitController&,
                                                   const std::optional<TKVNSpeedLimitInfo>& info) override;
  void setCornerSwitch(bool& member, bool value);
  void makeRecenterButton();
  void updateRecenterButton();
  void showSpeedLimit(TKVMapView& mapView);
  void updateSpeedLimit();
  void updateSpeedLimitContents();
  void updateSpeedLimitStyle();

  // layout.cc
  UIEdgeInsets viewEdgeInsetsWithHorizontalPadding(CGFloat padding) const;
  std::shared_ptr<UILayoutGuide> layoutGuide(Guide& guide, NSLayoutAttribute edge);
  /// Adds a view that constraints will place, at its height in the stack.
  void addConstrainedView(TKVMapView& mapView, const std::shared_ptr<UIView>& view);
  void reorderViews(TKVMapView& mapView);
  void fitIncidentCard(const TKVMapView& mapView);
  void updateViewport();
  void scheduleBoundsNotification();

  const std::weak_ptr<TKVMapView> mapView_;
  const std::shared_ptr<TKVNavigationServices> services_;
  const std::shared_ptr<TKVNavGuidanceManager> guidanceManager_;
  const std::shared_ptr<TKVNSpeedLimitController> speedLimitController_;
  const std::shared_ptr<TKVDTurnArrowEntityProvider> turnArrow_;
  TKVDDistanceFormatter distanceFormatter_;
  std::weak_ptr<TKVNavigationOverlayControllerDelegate> delegate_;

  bool enabled_ = false;
  bool headerEnabled_ = false;
  bool footerEnabled_ = false;
  bool tripProgressBarEnabled_ = false;
  bool shouldDisplaySpeedLimit_ = false;
  bool shouldDisplaySpeedometer_ = false;
  bool recenterButtonVisible_ = false;
  TKVNavigationLightingMode lightingMode_ = TKVNavigationLightingMode::kNormal;
  TKVNavHeaderAppearance headerAppearance_;
  std::optional<TKVNavigationSpeedometerUIOptions> speedometerUIOptions_;

  /// Null exactly while guidance is inactive.
  State state_;
  TKVDStep::Ptr manuallySelectedStep_;
  std::optional<TKVNSpeedLimitInfo> speedLimitInfo_;
  /// Nothing while there has been no guidance event since the step changed.
  std::optional<int32_t> latestEventMetersToStep_ = 0;

  // Made when first shown and then kept, except the speed limit.
  std::shared_ptr<TKVNavigationHeaderView> headerView_;
  Sides headerSides_;
  std::shared_ptr<TKVNavigationFooterView> footerView_;
  Sides footerSides_;
  std::shared_ptr<TKVNavigationTripProgressBar> progressBar_;
  std::shared_ptr<TKVNOverlayButton> recenterButton_;
  Observation recenterTaps_;
  std::shared_ptr<TKVNSpeedLimitView> speedLimitView_;
  Constraint speedLimitWidth_, speedLimitHeight_;
  std::shared_ptr<TKVNavigationIncidentHeaderView> incidentCard_;

  // Views of others.
  std::shared_ptr<TKVNavigationAccessoryView> accessoryView_;
  Sides accessorySides_;
  Constraint accessoryTop_, accessoryHeight_;
  std::shared_ptr<UIView> promptView_;
  LayoutBlock promptLayoutBlock_;

  Guide headerGuide_, footerGuide_;
  CGRect calloutViewport_;
  bool boundsDirty_ = false;
};
