#include "navigation/ui/header/next_step_view.h"

#include <cmath>
#include <limits>

#include "kits/style/rtl/layout_direction.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/ui/style/navigation_metrics.h"

namespace {

constexpr CGFloat kIconSide = 24;
constexpr CGFloat kPadding = 16;
constexpr CGFloat kClassicCornerRadius = 4;

}  // namespace

std::shared_ptr<TKVx_NextStepView> TKVx_NextStepView::create(bool navKV8Enabled) {
  const auto phrase = SplitAtPlaceholder(TKVDLocalizedString(directions_strings::kNavigationUpcomingStepTextFormat));
  return phrase ? MakeView<TKVx_NextStepView>(*phrase, navKV8Enabled) : nullptr;
}

TKVx_NextStepView::TKVx_NextStepView(const TextAroundPlaceholder& phrase, bool navKV8Enabled)
    : navKV8Enabled_(navKV8Enabled), actionImageView_(MakeView<UIImageView>(CGRect(0, 0, kIconSide, kIconSide))) {
  addLabelWithText(phrase.before);
  addSubview(actionImageView_);
  addLabelWithText(phrase.after);
  styleLabels();
  if (navKV8Enabled) {
    TKVDHeaderStyleRoundCorners(*this, kTKVDHeaderBottomCorners, TKVNavHeaderViewCornerRadius());
  } else {
    layer().setCornerRadius(kClassicCornerRadius);
  }
}

void TKVx_NextStepView::addLabelWithText(const std::string& text) {
  if (text.empty()) return;
  labels_.push_back(MakeView<UILabel>());
  labels_.back()->setText(text);
  addSubview(labels_.back());
}

void TKVx_NextStepView::setLabelsTextColor(const UIColor& color) {
  if (updateLayout(labelsTextColor_, color)) styleLabels();
}

void TKVx_NextStepView::setLabelsFont(const UIFont& font) {
  if (updateLayout(labelsFont_, font)) styleLabels();
}

void TKVx_NextStepView::styleLabels() {
  for (const auto& label : labels_) {
    label->setTextColor(labelsTextColor_ ? labelsTextColor_ : UIColor::whiteColor());
    label->setFont(labelsFont_ ? labelsFont_ : TKVx_InjectWEFFont()->headlineMedium());
    label->sizeToFit();
  }
}

CGSize TKVx_NextStepView::sizeThatFits(CGSize /*size*/) const {
  const CGFloat overlap = TKVNavHeaderStripOverlap(navKV8Enabled_);
  CGSize content = {overlap, overlap};
  for (const auto& component : subviews()) {
    content.width += std::ceil(component->bounds().width());
    content.height = std::max(content.height, std::ceil(component->bounds().height()));
  }
  return {content.width + 2 * kPadding, content.height + 2 * kPadding};
}

void TKVx_NextStepView::layoutSubviews() {
  const CGFloat overlap = TKVNavHeaderStripOverlap(navKV8Enabled_);
  CGFloat rowWidth = 0;
  for (const auto& component : subviews()) rowWidth += component->bounds().width();

  CGFloat x = std::floor(bounds().minX() + (bounds().width() - overlap - rowWidth) / 2) + overlap;
  for (const auto& component : subviews()) {
    const CGSize size = component->bounds().size;
    const CGRect frame({x, std::floor((bounds().height() - size.height) / 2) + std::ceil(overlap / 2)}, size);
    component->setFrame(isRightToLeft() ? TKVx_XEJRTLFrame(bounds(), frame) : frame);
    x = std::ceil(frame.maxX());
  }

  // Unless the background is drawn as it is, the overlap would show twice through the banner.
  if (overlap > 0 && std::abs(backgroundAlpha() - 1) > std::numeric_limits<double>::epsilon()) {
    maskTop(overlap);
  } else {
    layer().setMask(nullptr);
  }
}
