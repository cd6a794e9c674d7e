#include <cmath>

#include "kits/style/rtl/layout_direction.h"
#include "navigation/ui/header/banner_view.h"
#include "navigation/ui/style/navigation_metrics.h"
#include "platform/views/window.h"

namespace {

// The action area holds the maneuver's picture above the distance.
constexpr CGFloat kActionSide = 88;
constexpr CGFloat kCompactActionSide = 96;
constexpr CGFloat kKV8ActionWidth = 80;
constexpr CGFloat kLargeImageSide = 40;
constexpr CGFloat kSmallImageSide = 24;
constexpr CGFloat kDistanceMargins = 10;

constexpr CGFloat kTextPadding = 8;
constexpr CGFloat kMicrophoneRoom = 56;
constexpr CGFloat kSmallMicrophoneRoom = 48;
/// Keeps the ends of the bar's shadow off the screen.
constexpr CGFloat kBarOverhang = 4;

}  // namespace

void TKVNavHeaderBannerView::layoutSubviews() {
  const CGRect content = bounds().inset(contentInsets_);
  layoutSubviewsWithBounds(content);
  place(*background_, isCard() ? CGRect(content.origin, {content.size.width, contentHeight()})
                               : CGRect(-kBarOverhang, 0, bounds().width() + 2 * kBarOverhang, backgroundViewHeight()));
  roundBackgroundView();
  if (!navKV8Enabled_) layoutArrowButtons(content);
}

/// A card is mirrored within itself, so that it stays on its side of a wide screen.
void TKVNavHeaderBannerView::place(UIView& view, const CGRect& leftToRightFrame) const {
  const CGRect reference =
      navKV8Enabled_ ? bounds().inset({.right = contentInsets_.right - contentInsets_.left}) : bounds();
  view.setLayoutFrame(isRightToLeft() ? TKVx_XEJRTLFrame(reference, leftToRightFrame) : leftToRightFrame);
}

void TKVNavHeaderBannerView::layoutSubviewsWithBounds(const CGRect& content) {
  const bool compact = shouldUseVerticallyCompactLayout();
  const CGFloat side = compact ? kCompactActionSide : kActionSide;
  const CGRect action(content.origin,
                      {navKV8Enabled_ ? kKV8ActionWidth : side, isMinimalCompact() ? contentHeight() : side});
  const bool showsAction = !maneuverImageView_->isHidden() || !distanceLabel_->isHidden();
  actionBackground_->setHidden(!compact || !showsAction);

  CGFloat textX = TKVNavHeaderPaddingMain() + (navKV8Enabled_ ? content.origin.x : 0);
  if (showsAction) {
    layoutManeuverAndDistance(action);
    place(*actionBackground_, {0, action.minY(), action.maxX(), action.height()});
    textX = action.maxX() + (compact ? kTextPadding : 0);
    // Far from the maneuver both strips are hidden, and wait where they were until it comes within reach.
    layoutStrips(action.maxX());
  }

  const CGFloat textWidth = content.size.width - textX - kTextPadding - microphoneButtonRoom();
  place(*instructionLabel_,
        {textX, content.origin.y + kTextPadding, std::max(textWidth, 0.0), contentHeight() - 2 * kTextPadding});
}

CGFloat TKVNavHeaderBannerView::microphoneButtonRoom() const {
  const CGSize screen = window() ? window()->bounds().size : UIScreen::main().bounds().size;
  if (!navKV8Enabled_ || !showAssistantMicrophoneButton_ || screen.width >= TKVx_TKVNavKV8LandscapeWidthThreshold()) {
    return 0;
  }
  return TKVIsSmallViewControllerBoundsSize(screen) ? kSmallMicrophoneRoom : kMicrophoneRoom;
}

void TKVNavHeaderBannerView::layoutManeuverAndDistance(const CGRect& action) {
  const CGFloat fullSide = isPreview() || isMinimalCompact() ? kSmallImageSide : kLargeImageSide;
  const CGFloat side = maneuverImageView_->isHidden() ? 0 : fullSide;
  const CGSize text = distanceLabel_->sizeThatFits(action.size);
  const CGFloat textWidth = std::min(action.width() - kDistanceMargins, text.width);
  const auto centeredX = [&](CGFloat width, CGFloat room) { return action.minX() + std::floor((room - width) / 2); };

  const CGFloat y = action.minY() + std::floor((action.height() - side - text.height) / 2);
  place(*maneuverImageView_, {centeredX(side, navKV8Enabled_ ? action.width() : kActionSide), y, side, side});
  place(*distanceLabel_, {centeredX(textWidth, action.width()), y + side, textWidth, text.height});
}

void TKVNavHeaderBannerView::layoutStrips(CGFloat actionEnd) {
  constexpr CGFloat kHeight = TKVNavHeaderBannerViewMinLaneIconsViewHeight;
  const CGFloat overlap = TKVNavHeaderStripOverlap(navKV8Enabled_);
  const bool compact = shouldUseVerticallyCompactLayout();
  const UIEdgeInsets insets = {.top = overlap, .left = overlap, .right = compact ? 0 : overlap};
  laneView_->setContentInsets(insets);

  const CGRect span = isCard() ? bounds().inset(contentInsets_) : bounds();
  const CGFloat x = (compact ? actionEnd : span.origin.x) - overlap;
  const CGFloat laneWidth = compact ? laneView_->sizeThatFits({0, kHeight}).width : span.size.width;
  place(*laneView_, {x, yPositionOfLaneIconsContainer() - overlap, laneWidth + insets.horizontal(), kHeight});
  laneView_->maskTop(overlap);

  if (!nextStepView_) return;
  place(*nextStepView_, {x, yPositionOfNextStepContainer(), nextStepView_->sizeThatFits({}).width, kHeight});
}

// A hidden strip waits behind the banner, with its bottom on the banner's.

CGFloat TKVNavHeaderBannerView::yPositionOfLaneIconsContainer() const {
  return backgroundViewHeight() - (laneGuidanceHidden_ ? TKVNavHeaderBannerViewMinLaneIconsViewHeight : 0);
}

CGFloat TKVNavHeaderBannerView::yPositionOfNextStepContainer() const {
  return backgroundViewHeight() -
         (nextStepHidden_ ? TKVNavHeaderBannerViewMinLaneIconsViewHeight : TKVNavHeaderStripOverlap(navKV8Enabled_));
}

void TKVNavHeaderBannerView::layoutArrowButtons(const CGRect& content) {
  const CGFloat height = backgroundViewHeight() - content.origin.y;
  const CGFloat leftWidth = arrowLeftButton_->intrinsicContentSize().width;
  const CGFloat rightWidth = arrowRightButton_->intrinsicContentSize().width;
  arrowLeftButton_->setFrame({content.origin, {leftWidth, height}});
  arrowRightButton_->setFrame({content.maxX() - rightWidth, content.origin.y, rightWidth, height});
}

/// The card is square where a strip joins it.
void TKVNavHeaderBannerView::roundBackgroundView() {
  unsigned corners = TKVNavHeaderBannerViewFullRoundedCornerMask();
  if (!laneView_->isHidden()) {
    corners = kTKVDHeaderTopCorners;
  } else if (isNextStepViewShown()) {
    corners &= ~(isRightToLeft() ? kCALayerMaxXMaxYCorner : kCALayerMinXMaxYCorner);
  }
  TKVDHeaderStyleRoundCorners(*background_, corners, isCard() ? TKVNavHeaderViewCornerRadius() : 0);
}

CGRect TKVNavHeaderBannerView::extraViewBounds() const {
  if (!laneView_->isHidden()) return laneView_->frame();
  return isNextStepViewShown() ? nextStepView_->frame() : CGRectZero;
}
