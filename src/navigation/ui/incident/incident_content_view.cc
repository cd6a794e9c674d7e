#include "navigation/ui/incident/incident_content_view.h"

#include <algorithm>

#include "kits/style/appearance/style.h"
#include "kits/style/appearance/style_constants.h"
#include "kits/style/images/asset_images.h"
#include "kits/style/resources/assets.h"
#include "kits/style/views/element_accessibility.h"
#include "kits/style/views/view_helpers.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/appearance/text.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "platform/views/input/gesture_recognizer.h"

namespace {

constexpr CGFloat kSpacing = 8;
constexpr CGFloat kLoadingHeight = 80;
constexpr CGFloat kMinimumIconSide = 24;
constexpr CGFloat kMaximumIconSide = 33;
constexpr CGFloat kCompactIconSide = 23.33f;
constexpr CGFloat kCompactContentLeft = 51;
/// The room kept under an incident that has a link, and under the link's caption.
constexpr CGFloat kLinkHeight = 60;
constexpr CGFloat kLinkContextSpacing = 25;
constexpr char kAttributionLink[] = "fakeurl://rivo";

/// Takes only the touches that end on it, so that a stray swipe does not close the card.
class CloseButton : public TKVx_FLXButton {
 public:
  void touchesEnded(const UITouch& touch) override {
    bounds().contains(touch.locationInView(this)) ? TKVx_FLXButton::touchesEnded(touch) : touchesCancelled(touch);
  }
};

/// The texts of a card; a line that it does not have is empty.
struct CardTexts {
  explicit CardTexts(const TKVNIncidentContentViewObject& object) {
    title = TKVNIncidentContentViewObject::zeroIncidentTitle();
    if (!object.incident) return;
    const TKVDIncident& incident = *object.incident;
    if (incident.type == TKVDIncidentType::kRoadClosed) report = TKVx_DRUXUppercaseString(incident.reportAProblem);
    if (incident.isFromRivo) attribution = TKVDLocalizedString(directions_strings::kRivoAttributionLabel);
    if (incident.isCleared) return;
    title = incident.title;
    const bool hasBoth = !incident.subtitle.empty() && !incident.schedule.empty();
    subtitle = incident.subtitle + (hasBoth ? "\n" : "") + incident.schedule;
    details = incident.lastUpdatedString;
  }

  std::string title;
  std::string subtitle;
  std::string details;
  std::string attribution;
  std::string report;
};

/// Where the texts start, and how wide they may be.
struct CardColumns {
  CardColumns(unsigned contentStyle, CGFloat width)
      : left(TKVNIncidentContentView::contentLeftForStyle(contentStyle)),
        titleWidth(width - left - TKVNIncidentContentView::cancelButtonWidth()),
        bodyWidth(width - left - kSpacing),
        attributionWidth(width - left - TKVx_XEJImageSize(asset_ids::kLogo).width - kSpacing -
                         TKVx_XEJStyle::pdMain()) {}

  CGFloat left;
  CGFloat titleWidth;
  CGFloat bodyWidth;
  CGFloat attributionWidth;
};

CGSize SizeOfText(const std::string& text, const UIFont& font, CGFloat width) {
  return TKVx_DRUXSizeOfString(text, font, 0, NSLineBreakMode::kWordWrapping, {width, kCGFloatMax});
}

CGFloat ContainerHeight(const TKVNIncidentContentViewObject& object, CGFloat width) {
  const CardTexts texts(object);
  const TKVDIncident* incident = object.incident ? &*object.incident : nullptr;
  return TKVNIncidentContentView::containerViewHeightForTitle(
      texts.title, texts.subtitle, texts.details, texts.report, incident ? incident->urlString : "",
      !texts.attribution.empty(), object.isLoading(), width, incident ? incident->urlContextString : "",
      object.contentStyle());
}

std::shared_ptr<TKVx_OBRNetworkImage> IconFor(const TKVNIncidentContentViewObject& object) {
  if (!object.incident || object.incident->isCleared) return nullptr;
  const TKVDIncident& incident = *object.incident;
  if (!incident.cardIconURL.empty()) {
    return TKVx_XEJCreateFullImageOBRNetworkImage(incident.cardIconURL, incident.cardIconURL, object.fetcherService,
                                                  /*index=*/0, /*cached=*/true, /*loadImmediately=*/false);
  }
  if (!incident.cardIcon) return nullptr;
  return std::make_shared<TKVx_OBRPreloadedNetworkImage>(incident.cardIcon, incident.cardIcon);
}

}  // namespace

std::string TKVNIncidentContentViewObject::zeroIncidentTitle() {
  return TKVDLocalizedString(directions_strings::kIncidentClearedText);
}

const ContentViewClass& TKVNIncidentContentViewObject::contentViewClass() const {
  return ContentViewClass::of<TKVNIncidentContentView>();
}

TKVNIncidentContentView::TKVNIncidentContentView(const CGRect& frame)
    : TKVx_XUBContentView(frame), cancelButton_(MakeView<CloseButton>()) {
  setClipsToBounds(true);
  titleImageView_->setContentMode(UIViewContentMode::kScaleAspectFill);
  titleImageView_->options().showActivityIndicatorWhileLoading = false;
  titleImageView_->setBorderWidth(0);
  addSubview(titleImageView_);
  addLabels();
  rivoLogo_->setImage(TKVx_XEJImageWithID(asset_ids::kLogo));
  addSubview(rivoLogo_);
  addSubview(spinner_);
  addCancelButton();
  updateContents();
  updateColors();
}

void TKVNIncidentContentView::addLabels() {
  const auto fonts = TKVx_InjectWEFFont();
  for (const auto& label : std::initializer_list<std::shared_ptr<UILabel>>{
           titleLabel_, subtitleLabel_, detailsLabel_, rivoAttributedLabel_, reportAProblemLabel_}) {
    label->setNumberOfLines(0);
    label->setLineBreakMode(NSLineBreakMode::kWordWrapping);
    label->setFont(label == titleLabel_ ? fonts->headlineMedium() : fonts->bodyLarge());
    addSubview(label);
  }
  observe(rivoAttributedLabel_->didSelectLink, [this](const LinkLabel::Link&) { didTapAttribution.emit(); });

  const auto reportTap = std::make_shared<UITapGestureRecognizer>();
  reportAProblemLabel_->addGestureRecognizer(reportTap);
  observe(reportTap->recognized, [this] {
    reportAProblemLabel_->setUserInteractionEnabled(false);
    updateColors();
    didTapReportAProblem.emit();
  });
}

void TKVNIncidentContentView::addCancelButton() {
  cancelButton_->setBackgroundColor(UIColor::clearColor());
  cancelButton_->setInkColor(UIColor::clearColor());
  cancelButton_->setContentEdgeInsets({kSpacing, TKVx_XEJStyle::pdMain(), 2 * kSpacing, TKVx_XEJStyle::pdMain()});
  TKVx_XEJCSetAccessibilityForElement(*cancelButton_, TKVDResources::shared(), directions_strings::kIncidentsCancelBtn);
  observe(cancelButton_->tapped, [this] { didTapCancel.emit(); });
  addSubview(cancelButton_);
}

void TKVNIncidentContentView::updateViewWithObject(const ContentViewObjectPtr& object) {
  auto card = std::dynamic_pointer_cast<TKVNIncidentContentViewObject>(object);
  if (!card) return;
  object_ = std::move(card);
  updateContents();
  updateColors();
  setNeedsLayout();
}

void TKVNIncidentContentView::updateContents() {
  const bool loading = isLoading();
  for (const auto& view : subviews()) {
    if (view != cancelButton_ && view != spinner_) view->setHidden(loading);
  }
  if (loading) return spinner_->startAnimating();
  spinner_->stopAnimating();

  const CardTexts texts(*object_);
  const auto show = [](UILabel& label, const std::string& text) {
    label.setText(text);
    label.setHidden(text.empty());
  };
  titleImageView_->setNetworkImage(IconFor(*object_));
  show(*titleLabel_, texts.title);
  show(*subtitleLabel_, texts.subtitle);
  show(*detailsLabel_, texts.details);
  show(*reportAProblemLabel_, texts.report);
  reportAProblemLabel_->setUserInteractionEnabled(true);
  show(*rivoAttributedLabel_, texts.attribution);
  if (!object_->navigating) rivoAttributedLabel_->addLink(kAttributionLink, {0, texts.attribution.size()});
  rivoLogo_->setHidden(texts.attribution.empty());
}

void TKVNIncidentContentView::setColorScheme(XEJColorScheme scheme) {
  if (updateLayout(colorScheme_, scheme)) updateColors();
}

void TKVNIncidentContentView::updateColors() {
  const auto colors = TKVx_InjectWEFColor();
  const UIColor textColor = TKVx_XEJStyleDarkTextColorForColorScheme(colorScheme_);
  titleLabel_->setTextColor(textColor);
  detailsLabel_->setTextColor(textColor);
  rivoAttributedLabel_->setTextColor(textColor);
  const bool isCompact = object_ && object_->isCompact();
  subtitleLabel_->setTextColor(isCompact ? XEJStyleMediumTextColorForColorScheme(colorScheme_) : textColor);
  reportAProblemLabel_->setTextColor(reportAProblemLabel_->isUserInteractionEnabled()
                                         ? TKVx_DRUXNonDynamicPalette::sharedInstance().blue600()
                                         : colors->onSurfaceVariant());
  spinner_->setColor(colorScheme_ == XEJColorScheme::kNight ? UIColor::whiteColor() : UIColor::grayColor());
  const UIColor crossColor = ColorForScheme(colorScheme_, TKVx_DRUXDynamicPalette::sharedInstance().grey800(),
                                            colors->constantDarkOutline(), UIColor::whiteColor());
  cancelButton_->setImage(TKVx_XEJImageWithIDAndColor(asset_ids::kClear, crossColor));
}

CGFloat TKVNIncidentContentView::heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width) {
  const auto* card = dynamic_cast<const TKVNIncidentContentViewObject*>(&object);
  return card ? ContainerHeight(*card, width) + 2 * kSpacing : 0;
}

CGFloat TKVNIncidentContentView::containerViewHeightForTitle(
    const std::string& title, const std::string& subtitle, const std::string& details,
    const std::string& reportAProblem, const std::string& urlString, bool hasAttribution, bool isLoading, CGFloat width,
    const std::string& urlContextString, unsigned contentStyle) {
  if (isLoading) return kLoadingHeight;
  const CardColumns columns(contentStyle, width);
  CGFloat height = titleSizeForText(title, columns.titleWidth).height;
  if (!subtitle.empty() || hasAttribution) height += 2 * kSpacing + TKVx_XEJImageSize(asset_ids::kDivider).height;
  if (!subtitle.empty()) height += subtitleSizeForText(subtitle, columns.bodyWidth).height;
  if (hasAttribution) {
    const std::string attribution = TKVDLocalizedString(directions_strings::kRivoAttributionLabel);
    height += kSpacing + std::max(TKVx_XEJImageSize(asset_ids::kLogo).height,
                                  subtitleSizeForText(attribution, columns.attributionWidth).height);
  }
  if (!details.empty()) height += kSpacing + detailsSizeForText(details, columns.bodyWidth).height;
  if (height < kMaximumIconSide) height = kMaximumIconSide + kSpacing;
  if (!urlString.empty()) {
    height += kLinkHeight;
    if (!urlContextString.empty())
      height += kLinkContextSpacing + linkContextSizeForText(urlContextString, columns.bodyWidth).height;
  }
  if (!reportAProblem.empty()) height += 2 * kSpacing + subtitleSizeForText(reportAProblem, columns.bodyWidth).height;
  return height;
}

CGSize TKVNIncidentContentView::titleSizeForText(const std::string& text, CGFloat width) {
  return SizeOfText(text, TKVx_InjectWEFFont()->headlineMedium(), width);
}

CGSize TKVNIncidentContentView::subtitleSizeForText(const std::string& text, CGFloat width) {
  return SizeOfText(text, TKVx_InjectWEFFont()->bodyLarge(), width);
}

CGSize TKVNIncidentContentView::detailsSizeForText(const std::string& text, CGFloat width) {
  return subtitleSizeForText(text, width);
}

CGSize TKVNIncidentContentView::linkContextSizeForText(const std::string& text, CGFloat width) {
  return subtitleSizeForText(text, width);
}

CGFloat TKVNIncidentContentView::contentLeft() { return TKVx_XEJStyle::pdContent(); }

CGFloat TKVNIncidentContentView::contentLeftForStyle(unsigned contentStyle) {
  return contentStyle == 1 ? kCompactContentLeft : contentLeft();
}

CGFloat TKVNIncidentContentView::cancelButtonWidth() {
  return TKVx_XEJStyleIconSize().width + 2 * TKVx_XEJStyle::pdMain();
}

CGFloat TKVNIncidentContentView::heightForAttributionConstrainedToWidth(CGFloat width) {
  const CGFloat spacer = TKVx_XEJStyle::txtSpacer();
  const CGSize logo = TKVx_XEJImageSize(asset_ids::kLogo);
  const std::string text = TKVDLocalizedString(directions_strings::kRivoAttributionLabel);
  return std::max(logo.height,
                  subtitleSizeForText(text, width - 2 * TKVx_XEJStyle::pdMain() - spacer - logo.width).height) +
         spacer;
}

CGSize TKVNIncidentContentView::sizeThatFits(CGSize size) const {
  return {size.width, object_ ? heightForObject(*object_, size.width) : kLoadingHeight};
}

void TKVNIncidentContentView::layoutSubviews() {
  const CGSize buttonSize = cancelButton_->sizeThatFits(bounds().size);
  cancelButton_->setFrame({{bounds().width() - buttonSize.width, 0}, buttonSize});
  spinner_->setFrame(CGRect::centeredAt(bounds().center(), spinner_->intrinsicContentSize()));
  if (!isLoading()) {
    layoutIcon();
    layoutTexts();
  }
  TKVx_xej_relayoutSubviewsForRTL(*this);
}

void TKVNIncidentContentView::layoutIcon() {
  CGSize size;
  if (const auto& icon = titleImageView_->networkImage()) {
    const auto side = [&](CGFloat natural) {
      return object_->isCompact() ? kCompactIconSide : std::clamp(natural, kMinimumIconSide, kMaximumIconSide);
    };
    const CGSize natural = icon->fullImage().size();
    size = {side(natural.width), side(natural.height)};
  }
  titleImageView_->setFrame({{TKVx_XEJStyle::pdMain(), kSpacing}, size});
}

void TKVNIncidentContentView::layoutTexts() {
  const CardColumns columns(object_->contentStyle(), bounds().width());
  CGFloat y = kSpacing;
  const auto stack = [&](UILabel& label, CGFloat x, CGFloat width) {
    if (label.isHidden()) return;
    label.setFrame({{x, y}, SizeOfText(label.text(), label.font(), width)});
    y = label.frame().maxY() + kSpacing;
  };
  stack(*titleLabel_, columns.left, columns.titleWidth);
  stack(*subtitleLabel_, columns.left, columns.bodyWidth);
  stack(*detailsLabel_, columns.left, columns.bodyWidth);
  rivoLogo_->setFrame({{columns.left, y}, rivoLogo_->image().size()});
  stack(*rivoAttributedLabel_, rivoLogo_->frame().maxX() + kSpacing, columns.attributionWidth);
  stack(*reportAProblemLabel_, columns.left, columns.bodyWidth);
}
