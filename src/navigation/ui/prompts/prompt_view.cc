#include "navigation/ui/prompts/prompt_view.h"

#include "kits/style/appearance/style.h"
#include "kits/style/text/accessibility_text.h"
#include "kits/style/views/background_layer_manager.h"
#include "kits/style/views/view_helpers.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/text.h"
#include "map_framework/components/activity_indicator.h"
#include "navigation/ui/prompts/prompt_buttons.h"

namespace {

constexpr CGFloat kCardCornerRadius = 18;
constexpr CGFloat kCardShadowRadius = 18;
constexpr double kConfirmationSeconds = 1.4;

TKVNPromptIcon IconOf(const TKVNPromptView::Button& button) {
  if (!button) return {};
  return {button->imageForState(UIControlStateNormal), button->imageForState(UIControlStateSelected)};
}

/// The text in whatever colour its label has.
NSAttributedString WithoutColors(NSAttributedString text) {
  text.editAttributes(text.fullRange(), [](TextAttributes& attributes) { attributes.foregroundColor = {}; });
  return text;
}

std::shared_ptr<UILabel> PrepareLabel(std::shared_ptr<UILabel> label, const NSAttributedString& text) {
  label->setTextAlignment(NSTextAlignment::kNatural);
  label->setLineBreakMode(NSLineBreakMode::kWordWrapping);
  label->setAttributedText(text);
  return label;
}

UIViewKeyframe Keyframe(double startSeconds, double seconds, CAMediaTimingFunction curve,
                        std::function<void()> changes) {
  return {startSeconds / kConfirmationSeconds, seconds / kConfirmationSeconds, std::move(changes), curve};
}

}  // namespace

TKVNPromptView::TKVNPromptView(const TKVNPromptModel& model, Button dismissButton, Button acceptButton,
                               std::shared_ptr<TKVx_FLXActivityIndicator> activityIndicator, bool navKV8Enabled)
    : navKV8Enabled_(navKV8Enabled),
      dismissButton_(std::move(dismissButton)),
      acceptButton_(std::move(acceptButton)),
      dismissIcon_(IconOf(dismissButton_)),
      acceptIcon_(IconOf(acceptButton_)),
      activityIndicator_(std::move(activityIndicator)),
      icon_(model.icon),
      accessoryIcon_(model.accessoryIcon) {
  setIsAccessibilityElement(false);
  backgroundView_->setIsAccessibilityElement(false);
  addSubview(backgroundView_);
  if (!navKV8Enabled_) shadowView_ = TKVx_XEJCAttachShadowToView(*backgroundView_, XEJCShadowEdge::kAboveTop);
  addTexts(model);
  iconView_->setIsAccessibilityElement(false);
  addSubview(iconView_);
  addSubview(dismissButton_);
  addSubview(acceptButton_);
  addAccessories(model);
  if (activityIndicator_) activityIndicator_->setIsAccessibilityElement(true);
  addSubview(activityIndicator_);
}

TKVNPromptView::~TKVNPromptView() = default;

void TKVNPromptView::setUp() {
  UIView::setUp();
  if (navKV8Enabled_) addBackgroundLayers();
  updatePromptColors();
}

void TKVNPromptView::addTexts(const TKVNPromptModel& model) {
  title_.text = WithoutColors(model.title());
  title_.shortText = WithoutColors(model.shortTitle());
  title_.allowsTruncation = model.allowTruncationOnTitle;
  const bool recolors = model.useDefaultSubtitleTextColor;
  subtitle_.text = recolors ? WithoutColors(model.subtitle()) : model.subtitle();
  subtitle_.shortText = recolors ? WithoutColors(model.shortSubtitle()) : model.shortSubtitle();
  subtitle_.allowsTruncation = model.allowTruncationOnSubtitle;
  addSubview(PrepareLabel(title_.label, title_.text));
  addSubview(PrepareLabel(subtitle_.label, subtitle_.text));

  title_.label->setIsAccessibilityElement(true);
  title_.label->setAccessibilityLabel(TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings(
      {title_.text.string(), XEJCAccessibilityStringByReplacingUnreadableCharacters(subtitle_.text.string())}));
  subtitle_.label->setIsAccessibilityElement(false);
}

void TKVNPromptView::addAccessories(const TKVNPromptModel& model) {
  if (!model.accessoryLabel.empty()) {
    accessoryLabel_ = PrepareLabel(MakeView<UILabel>(), model.accessoryLabel);
    accessoryLabel_->setNumberOfLines(0);
    addSubview(accessoryLabel_);
  }
  if (!accessoryIcon_) return;
  accessoryIconView_ = MakeView<TKVx_XEJButton>();
  accessoryIconView_->setImageEdgeInsets({});
  accessoryIconView_->setContentEdgeInsets({});
  accessoryIconView_->setHitAreaInsets(TKVx_XEJStyle::adsTransparencyIconHitAreaInsets());
  accessoryIconView_->setIsAccessibilityElement(true);
  accessoryIconView_->setAccessibilityLabel(accessoryLabel_ ? accessoryLabel_->text()
                                                            : model.accessoryIconAccessibilityLabel);
  addSubview(accessoryIconView_);
}

void TKVNPromptView::addBackgroundLayers() {
  backgroundLayerManager_ = std::make_unique<TKVx_XEJCBackgroundLayerManager>(backgroundView_);
  auto& manager = *backgroundLayerManager_;
  manager.setCornerRadius(kCardCornerRadius);
  manager.setShadowCorners(kCALayerMinXMinYCorner | kCALayerMaxXMinYCorner);
  manager.setShadowEdges(UIRectEdgeTop | UIRectEdgeLeft | UIRectEdgeRight);
  XEJCShadowSpec dayShadow = manager.shadowSpecForDayMode();
  dayShadow.radius = kCardShadowRadius;
  manager.setShadowSpecForDayMode(dayShadow);
  for (const bool night : {false, true})
    manager.setBackgroundColor(cardColor(night), XEJColorSchemeForNightMode(night));
}

void TKVNPromptView::setNightMode(bool nightMode) {
  nightMode_ = nightMode;
  setNeedsLayout();
}

void TKVNPromptView::setCompressed(bool compressed) {
  if (updateLayout(compressed_, compressed)) updatePromptMargins();
}

void TKVNPromptView::updateForViewportSafeAreaInsets(const UIEdgeInsets& insets) {
  updateLayout(viewportSafeAreaInsets_, insets);
  updatePromptMargins();
}

void TKVNPromptView::setAccessoryIconView(std::shared_ptr<TKVx_XEJButton> view) {
  if (view == accessoryIconView_) return;
  if (accessoryIconView_) accessoryIconView_->removeFromSuperview();
  accessoryIconView_ = std::move(view);
  if (accessoryIconView_) {
    addSubview(accessoryIconView_);
    updatePromptColors();
  }
  setNeedsLayout();
}

void TKVNPromptView::setLoadingProgressAnimating(bool animating) {
  if (activityIndicator_) activityIndicator_->setAnimating(animating);
}

UIColor TKVNPromptView::cardColor(bool nightMode) const {
  return TKVx_XEJStyleCore::backgroundColorForNightMode(nightMode);
}

void TKVNPromptView::updatePromptColors() {
  const XEJColorScheme scheme = XEJColorSchemeForNightMode(nightMode_);
  if (backgroundLayerManager_) {
    backgroundLayerManager_->setColorScheme(scheme);
  } else {
    backgroundView_->setBackgroundColor(cardColor(nightMode_));
  }
  title_.label->setTextColor(TKVx_XEJStyleDarkTextColorForColorScheme(scheme));
  for (const auto& label : {subtitle_.label, accessoryLabel_}) {
    if (label) label->setTextColor(TKVx_XEJStyleMediumTextColorForNightMode(nightMode_));
  }
  iconView_->setImage(nightMode_ ? icon_.nightIcon : icon_.dayIcon);
  if (accessoryIconView_ && accessoryIcon_) {
    accessoryIconView_->setImage(nightMode_ ? accessoryIcon_.nightIcon : accessoryIcon_.dayIcon);
  }
  for (const Button& button : {dismissButton_, acceptButton_}) {
    if (button) button->setNightMode(nightMode_);
  }
}

void TKVNPromptView::layoutSubviews() {
  if (isConfirming_) return;  // The animation has the frames now.
  updatePromptColors();
  backgroundView_->setFrame(bounds());
  if (backgroundLayerManager_) backgroundLayerManager_->layout();
  heightOfContents(bounds().width(), /*shouldLayout=*/true);
  TKVx_xej_relayoutSubviewsForRTL(*this);
}

void TKVNPromptView::animateCountdownConfirmationWithDescription(const std::string& description,
                                                                 TKVx_XEJNavPromptCountdownButton& button,
                                                                 Completion completion) {
  layoutIfNeeded();
  isConfirming_ = true;
  const CGFloat radius = navKV8Enabled_ ? kCardCornerRadius : button.layer().cornerRadius();
  const CGFloat stripHeight = compressed_ ? 44 : 70;
  const CGRect strip = bounds().inset({.top = bounds().height() - stripHeight});
  const CGFloat drop = stripHeight + (shadowView_ ? shadowView_->frame().height() : 0);
  const auto fill = addConfirmationFill(button, radius);
  const auto label = addConfirmationLabel(description, strip, *fill);

  const auto fadeContents = [&] {
    for (const auto& view : subviews()) {
      if (view != backgroundView_ && view != fill && view.get() != &button) view->setAlpha(0);
    }
  };
  const auto moveDown = [&](UIView& view) { view.setFrame(view.frame().offsetBy(0, drop)); };
  const auto leave = [&] {
    moveDown(*fill);
    moveDown(*backgroundView_);
  };
  using Curve = CAMediaTimingFunction;
  animateKeyframes({.duration = kConfirmationSeconds},
                   {Keyframe(0, 0.067, Curve::linear(), fadeContents),
                    Keyframe(0.067, 0.083, Curve::linear(), [&] { button.setAlpha(0); }),
                    Keyframe(0.067, 0.25, Curve::easeInEaseOut(), [&] { collapseIntoStrip(*fill, strip, radius); }),
                    Keyframe(0.35, 0.25, Curve::linear(), [&] { label->setAlpha(1); }),
                    Keyframe(1.2, 0.167, Curve::easeIn(), [&] { moveDown(*label); }),
                    Keyframe(1.233, 0.167, Curve::easeIn(), leave)},
                   [fill, label, completion = std::move(completion)](bool finished) {
                     fill->removeFromSuperview();
                     label->removeFromSuperview();
                     if (completion) completion(finished);
                   });
}

std::shared_ptr<UIView> TKVNPromptView::addConfirmationFill(TKVx_XEJNavPromptCountdownButton& button, CGFloat radius) {
  const auto fill = MakeView(button.frame());
  fill->layer().setCornerRadius(radius);
  fill->setBackgroundColor(button.progressTintColorForNightMode(nightMode_));
  insertSubviewBelow(fill, dismissButton_ ? dismissButton_.get() : &button);
  return fill;
}

std::shared_ptr<UILabel> TKVNPromptView::addConfirmationLabel(const std::string& description, const CGRect& strip,
                                                              UIView& fill) {
  const auto label = MakeView<UILabel>();
  label->setFont(TKVx_InjectWEFFont()->titleSmall());
  label->setTextColor(TKVx_XEJStyle::countdownButtonTextColorForNightMode(nightMode_));
  label->setText(description);
  label->setAlpha(0);
  label->setFrame(CGRect::centeredAt(strip.center(), label->sizeThatFits(strip.size)));
  insertSubviewAbove(label, &fill);
  return label;
}

void TKVNPromptView::collapseIntoStrip(UIView& fill, const CGRect& strip, CGFloat radius) {
  backgroundView_->setFrame(strip);
  // Pushes the fill's unwanted corners out of sight.
  fill.setFrame(strip.inset(navKV8Enabled_ ? UIEdgeInsets{.bottom = -radius} : UIEdgeInsets{0, -radius, 0, -radius}));
  if (!backgroundLayerManager_) return;
  backgroundLayerManager_->layout();
  backgroundLayerManager_->updateIfNeeded();
}
