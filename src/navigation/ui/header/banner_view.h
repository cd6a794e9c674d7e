#pragma once

#include "map_framework/services/client_parameters.h"
#include "navigation/directions/model/icons/maneuver_icons.h"
#include "navigation/ui/header/header_appearance.h"
#include "navigation/ui/header/next_step_view.h"
#include "navigation/ui/instructions/instruction_formatter.h"
#include "navigation/ui/lanes/lane_guidance_view.h"
#include "platform/views/controls/button.h"
#include "platform/views/scrolling/paging_scroll_view.h"

inline constexpr char TKVNavHeaderBannerViewReuseIdentifier[] = "NavHeaderBannerView";
constexpr unsigned TKVNavHeaderBannerViewFullRoundedCornerMask() { return kCALayerAllCorners; }

/// Whether two trips, either of which may be null, differ at most in their conditions.
inline bool TKVDTripsSharePolyline(const TKVDTrip::Ptr& a, const TKVDTrip::Ptr& b) {
  return (a ? a->polyline : nullptr) == (b ? b->polyline : nullptr);
}

/// One page of the header: a step's maneuver, distance and instruction, and under them its lanes or the maneuver that
/// follows. It is a rounded card in the second design and a bar with arrow buttons in the classic one.
class TKVNavHeaderBannerView : public PagingScrollViewPage, public TKVNavHeaderStyleable {
 public:
  TKVNavHeaderBannerView(const TKVCoreClientParameters& clientParams,
                         const std::shared_ptr<const TKVDUserDefaults>& userDefaults);

  // Content.
  /// Without lane icon resources no lanes are shown.
  void setStep(TKVDStep::Ptr step, TKVDTrip::Ptr trip, int64_t pathIndex, int32_t distanceMeters,
               std::shared_ptr<const TKVx_IconDictionary> iconDictionary,
               std::shared_ptr<const TKVDLaneIconResources> laneIconResources);
  const TKVDStep::Ptr& step() const { return step_; }
  const TKVDTrip::Ptr& trip() const { return trip_; }
  /// Whether this is the step that the driver is on.
  bool isCurrent() const { return current_; }
  void setCurrent(bool current);
  /// Only the current page has a state; the others are given null.
  void updateToNavGuidanceState(TKVNavGuidanceState::Ptr state);

  // The strips. Each appears only where its own conditions hold, and lanes go before the next maneuver.
  void setNextStepHidden(bool hide, bool animated);
  /// A wish that differs from what is shown has the lanes' conditions looked at again.
  void setLaneGuidanceHidden(bool hide, bool animated);
  void minimizeHeader(bool minimize, bool animated);
  void setMinimalHeightVerticallyCompactMode(bool minimal);
  const std::shared_ptr<TKVDLaneGuidanceView>& laneGuidanceView() const { return laneView_; }

  // Look.
  const TKVNavHeaderAppearance& appearance() const override { return appearance_; }
  void setAppearance(const TKVNavHeaderAppearance& appearance) override;
  /// These two only store the colour, for a page that is given further settings at once and redrawn by them. The
  /// `...NightMode` forms below store and redraw.
  void setPrimaryBackgroundColorForNightMode(const UIColor& color) {
    appearance_.primaryBackgroundColorForNightMode = color;
  }
  void setSecondaryBackgroundColorForNightMode(const UIColor& color) {
    appearance_.secondaryBackgroundColorForNightMode = color;
  }
  void setPrimaryBackgroundColorNightMode(const UIColor& color) {
    TKVNavHeaderStyleable::setPrimaryBackgroundColorForNightMode(color);
  }
  void setSecondaryBackgroundColorNightMode(const UIColor& color) {
    TKVNavHeaderStyleable::setSecondaryBackgroundColorForNightMode(color);
  }
  TKVNavHeaderBannerStyle style() const { return style_; }
  void setStyle(TKVNavHeaderBannerStyle style);
  TKVNavHeaderViewLayout headerViewLayout() const { return headerViewLayout_; }
  void setHeaderViewLayout(TKVNavHeaderViewLayout layout);
  const UIEdgeInsets& contentInsets() const { return contentInsets_; }
  void setContentInsets(const UIEdgeInsets& insets) { updateLayout(contentInsets_, insets); }
  /// Has the instruction leave room for a button at its end.
  bool showAssistantMicrophoneButton() const { return showAssistantMicrophoneButton_; }
  void setShowAssistantMicrophoneButton(bool show) { updateLayout(showAssistantMicrophoneButton_, show); }

  /// Null in the second design.
  const std::shared_ptr<UIButton>& arrowLeftButton() const { return arrowLeftButton_; }
  const std::shared_ptr<UIButton>& arrowRightButton() const { return arrowRightButton_; }
  /// Replaces what the two buttons do.
  void setArrowActions(std::function<void()> left, std::function<void()> right);

  // Metrics. What is hidden measures zero.
  static constexpr CGFloat defaultHeightForHeaderViewLayout(TKVNavHeaderViewLayout layout) {
    return layout == TKVNavHeaderViewLayout::kVerticallyCompact ? TKVNavHeaderBannerViewContentHeightVerticallyCompact
                                                                : TKVNavHeaderBannerViewContentHeightDefault;
  }
  CGFloat contentHeightForHeaderViewLayout(TKVNavHeaderViewLayout layout) const {
    return defaultHeightForHeaderViewLayout(layout);
  }
  CGFloat contentHeight() const { return contentHeightForHeaderViewLayout(headerViewLayout_); }
  CGFloat backgroundViewHeight() const { return contentHeight() + contentInsets_.vertical(); }
  CGFloat laneGuidanceHeight() const { return laneView_->isHidden() ? 0 : laneView_->frame().height(); }
  CGFloat actionViewHeight() const { return actionViewFrame().height(); }
  /// The box behind the maneuver's picture and distance, which only the compact layout shows.
  CGRect actionViewFrame() const { return actionBackground_->isHidden() ? CGRectZero : actionBackground_->frame(); }
  /// The frame of the strip that is shown.
  CGRect extraViewBounds() const;

  std::string reuseIdentifier() const override { return TKVNavHeaderBannerViewReuseIdentifier; }
  void prepareForReuse() override;
  void prepareForDisplay();
  void layoutSubviews() override;
  /// A touch beside the card and the strips is left to the views behind.
  UIView* hitTest(CGPoint point) override;

 protected:
  void traitCollectionDidChange(const UITraitCollection& /*previous*/) override { setNeedsLayout(); }

 private:
  struct DistanceStyle {
    TextAttributes value;
    TextAttributes units;
  };

  bool isPreview() const { return style_ == TKVNavHeaderBannerStyle::kDirectionsPreview; }
  bool isCard() const { return navKV8Enabled_ && !isPreview(); }
  bool shouldUseVerticallyCompactLayout() const {
    return headerViewLayout_ == TKVNavHeaderViewLayout::kVerticallyCompact;
  }
  bool isMinimalCompact() const { return minimalHeight_ && shouldUseVerticallyCompactLayout(); }
  bool mayUseCustomColors() const { return current_ && style_ == TKVNavHeaderBannerStyle::kNavigation; }
  bool isNextStepViewShown() const { return nextStepView_ && !nextStepView_->isHidden(); }

  // banner_view.cc
  void addArrowButtons();
  void updateInstructionAndDistanceViews();
  void updateInstructionsViewTextWithInstruction(const TKVNFormattedInstruction& instruction);
  NSAttributedString distanceAttributedTextForMeters(int32_t meters) const;
  void updateDistanceLabelScale();

  // banner_strips.cc
  bool shouldShowLaneGuidanceView() const;
  bool shouldShowNextStep() const;
  void updateLaneGuidanceViews();
  void updateNextStepImage();
  void updateNextStepView();
  void slideStrip(UIView& strip, CGFloat top, bool animated, std::function<void()> completion);

  // banner_style.cc
  void didChangeVisualState();
  void updateInstructionFormatterAndShadow();
  void colorLaneView();
  UIColor pageColor() const;
  UIColor customStripColor() const;
  std::optional<DistanceStyle> distanceStyle() const;
  UIImage maneuverImageForStep(const TKVDStep& step) const;
  UIImage maneuverImageForStep(const TKVDStep& step, TKVDManeuverUtilsImageType type,
                               TKVDManeuverUtilsImageSize size) const;

  // banner_layout.cc
  void layoutSubviewsWithBounds(const CGRect& content);
  void layoutManeuverAndDistance(const CGRect& action);
  void layoutStrips(CGFloat actionEnd);
  void layoutArrowButtons(const CGRect& content);
  void roundBackgroundView();
  void place(UIView& view, const CGRect& leftToRightFrame) const;
  CGFloat microphoneButtonRoom() const;
  CGFloat yPositionOfLaneIconsContainer() const;
  CGFloat yPositionOfNextStepContainer() const;

  const bool navKV8Enabled_;
  const std::shared_ptr<const TKVx_WEFNavigationColor> navigationColors_;
  TKVNInstructionFormatter formatter_;
  const std::unique_ptr<TKVDDistanceFormatter> distanceFormatter_;

  TKVDStep::Ptr step_;
  TKVDTrip::Ptr trip_;
  int64_t pathIndex_ = 0;
  int32_t distanceMeters_ = 0;
  std::shared_ptr<const TKVx_IconDictionary> iconDictionary_;
  std::shared_ptr<const TKVDLaneIconResources> laneIconResources_;
  TKVNavGuidanceState::Ptr guidanceState_;
  /// The step after the current one, unless that is the arrival.
  TKVDStep::Ptr nextStep_;
  bool current_ = false;

  // The first two say where the strips are going; their views stay visible while they slide away.
  bool nextStepHidden_ = true;
  bool laneGuidanceHidden_ = false;
  bool alwaysHideNextAndLaneViews_ = false;
  bool minimalHeight_ = false;

  TKVNavHeaderAppearance appearance_;
  TKVNavHeaderBannerStyle style_ = TKVNavHeaderBannerStyle::kNone;
  TKVNavHeaderViewLayout headerViewLayout_ = TKVNavHeaderViewLayout::kUnspecified;
  UIEdgeInsets contentInsets_;
  bool showAssistantMicrophoneButton_ = false;

  /// Null in a language without a usable phrase.
  std::shared_ptr<TKVx_NextStepView> nextStepView_ = TKVx_NextStepView::create(navKV8Enabled_);
  std::shared_ptr<TKVDLaneGuidanceView> laneView_ = MakeView<TKVDLaneGuidanceView>(navKV8Enabled_);
  std::shared_ptr<UIView> background_ = MakeView();
  std::shared_ptr<UILabel> instructionLabel_ = MakeView<UILabel>();
  std::shared_ptr<UIView> actionBackground_ = MakeView();
  std::shared_ptr<UIImageView> maneuverImageView_ = MakeView<UIImageView>();
  std::shared_ptr<UILabel> distanceLabel_ = MakeView<UILabel>();
  std::shared_ptr<UIButton> arrowLeftButton_;
  std::shared_ptr<UIButton> arrowRightButton_;
  std::vector<Observation> arrowActions_;
};
