#include "kits/content/accessories/progress_bar.h"

#include "kits/tokens/design_system.h"

using Row = TKVx_DRUXProgressBarContentViewObject;
using Source = TKVx_DRUXProgressBarContentLayoutSource;
using View = TKVx_DRUXProgressBarContentView;

namespace {

constexpr CGFloat kTrackAlpha = 0.24;

/// The bar and the gap under it.
CGFloat RoomForBar(const TKVx_DRUXTextContentViewObject& object) {
  const auto* row = dynamic_cast<const Row*>(&object);
  return row && row->progressBarHeight() > 0 ? row->progressBarHeight() + TKVx_DRUXStyle::pdGeneralV() : 0;
}

/// The share of that room by which the text has to move down.
CGFloat ShiftShare(UIControlContentVerticalAlignment alignment) {
  using enum UIControlContentVerticalAlignment;
  return alignment == kCenter ? 0.5 : alignment == kBottom || alignment == kFill ? 0 : 1;
}

}  // namespace

CGFloat Source::heightForObject(const Object& object, CGFloat width) const {
  const auto spans = TKVx_DRUXTextContentLayoutSource::verticalLayoutSpecForObject(object, {0, 0, width, kCGFloatMax});
  const auto* row = dynamic_cast<const Row*>(&object);
  if (!row || !row->accessoryButtonImage) return spans.height + RoomForBar(object);
  const CGFloat detail = spans.detailTextLabel.height;
  const CGFloat labels = spans.textLabel.height + (detail > 0 ? detail + row->verticalDistanceBetweenLabels : 0);
  return std::max(row->accessoryButtonImage.size().height, labels) + RoomForBar(object);
}

DRUXTextContentVerticalLayoutSpec Source::verticalLayoutSpecForObject(const Object& object,
                                                                      const CGRect& bounds) const {
  auto spans = TKVx_DRUXTextContentLayoutSource::verticalLayoutSpecForObject(object, bounds);
  const CGFloat shift = RoomForBar(object) * ShiftShare(object.contentVerticalAlignment);
  for (auto* span : {&spans.textLabel, &spans.detailTextLabel, &spans.imageView, &spans.accessoryView})
    span->y += shift;
  return spans;
}

DRUXProgressBarContentLayoutSpec Source::progressLayoutSpecForObject(const Row& object, const CGRect& bounds) const {
  DRUXProgressBarContentLayoutSpec spec{layoutSpecForObject(object, bounds), {}};
  if (object.progressBarHeight() == 0) return spec;

  CGRect& button = spec.textLayoutSpec.accessoryViewFrame;
  CGFloat top = spec.textLayoutSpec.textLabelFrame.minY();
  if (object.accessoryButtonImage) {
    top = std::min(top, button.midY() - object.accessoryButtonImage.size().height / 2);
  } else if (!object.accessoryButtonText.empty()) {
    top = std::min(top, button.minY());
  }
  const UIEdgeInsets padding = object.resolvedPadding();
  spec.progressBarFrame = {padding.left, top - RoomForBar(object), bounds.width() - padding.horizontal(),
                           object.progressBarHeight()};
  button.origin.x = spec.progressBarFrame.maxX() - button.width() + object.accessoryImageHorizontalOffset();
  return spec;
}

UIEdgeInsets DRUXProgressBarCVOTextInsetsProvider(const TKVx_DRUXBaseContentViewObject& object,
                                                  const UITraitCollection&) {
  const auto* row = dynamic_cast<const Row*>(&object);
  return {.right = row ? -row->accessoryImageHorizontalOffset() : 0};
}

Row::TKVx_DRUXProgressBarContentViewObject(DRUXText title, DRUXText subtitle, UIImage image)
    : TKVx_DRUXAccessoryButtonContentViewObject(std::move(title), std::move(subtitle), std::move(image)),
      progressTintColor(TKVx_InjectWEFColor()->primaryContainer()),
      trackTintColor(progressTintColor.withAlphaComponent(kTrackAlpha)) {
  layoutProviders.textInsetsProvider = DRUXProgressBarCVOTextInsetsProvider;
}

CGFloat Row::accessoryImageHorizontalOffset() const {
  if (!accessoryButtonImage) return 0;
  return (TKVx_DRUXAccessoryButtonImageSize(accessoryButtonImage).width - accessoryButtonImage.size().width) / 2;
}

const Source& Row::layoutSource() const {
  static const Source shared;
  return layoutSource_ ? *layoutSource_ : shared;
}

const ContentViewClass& Row::contentViewClass() const { return ContentViewClass::of<View>(); }

void View::setUp() {
  TKVx_DRUXAccessoryButtonContentView::setUp();
  progressView_->setBackgroundColor(TKVx_InjectWEFColor()->transparentSurface());
  progressView_->setBackwardProgressAnimationMode(FLXProgressViewBackwardAnimationMode::kAnimate);
  addSubview(progressView_);
}

void View::updateViewWithObject(const ContentViewObjectPtr& object) {
  TKVx_DRUXAccessoryButtonContentView::updateViewWithObject(object);
  const Row* row = objectAs<Row>();
  if (!row) return;
  progressView_->setProgress(row->progress());
  progressView_->setProgressTintColor(row->progressTintColor);
  progressView_->setTrackTintColor(row->trackTintColor);
  progressView_->layer().setCornerRadius(row->progressBarHeight() / 2);
  progressView_->setHidden(row->progressBarHeight() == 0);
}

void View::layoutSubviews() {
  TKVx_DRUXAccessoryButtonContentView::layoutSubviews();
  const Row* row = objectAs<Row>();
  updateWithProgressLayoutSpec(row ? row->layoutSource().progressLayoutSpecForObject(*row, bounds())
                                   : DRUXProgressBarContentLayoutSpec());
  MirrorIfExactClass(*this);
}

void View::updateWithProgressLayoutSpec(const DRUXProgressBarContentLayoutSpec& spec) {
  updateWithLayoutSpec(spec.textLayoutSpec);
  progressView_->setFrame(spec.progressBarFrame);
}
