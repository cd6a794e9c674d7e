#pragma once

#include <memory>

#include "kits/components/progress/progress_view.h"
#include "kits/content/accessories/accessory_button.h"

class TKVx_DRUXProgressBarContentViewObject;

/// Where the text and the bar of one row go, in the row's coordinates.
struct DRUXProgressBarContentLayoutSpec {
  DRUXTextContentLayoutSpec textLayoutSpec;
  CGRect progressBarFrame;
};

/// Makes room for a progress bar above the text, and ends the button where the bar ends.
class TKVx_DRUXProgressBarContentLayoutSource : public TKVx_DRUXTextContentLayoutSource {
 public:
  CGFloat heightForObject(const Object& object, CGFloat width) const override;
  DRUXTextContentVerticalLayoutSpec verticalLayoutSpecForObject(const Object& object,
                                                                const CGRect& bounds) const override;
  virtual DRUXProgressBarContentLayoutSpec progressLayoutSpecForObject(
      const TKVx_DRUXProgressBarContentViewObject& object, const CGRect& bounds) const;
};

/// Lets the text run into the empty margin of an image button.
UIEdgeInsets DRUXProgressBarCVOTextInsetsProvider(const TKVx_DRUXBaseContentViewObject& object,
                                                  const UITraitCollection&);

/// A button row under a progress bar.
class TKVx_DRUXProgressBarContentViewObject : public TKVx_DRUXAccessoryButtonContentViewObject {
 public:
  explicit TKVx_DRUXProgressBarContentViewObject(DRUXText title = {}, DRUXText subtitle = {}, UIImage image = {});

  UIColor progressTintColor;
  UIColor trackTintColor;

  /// From 0 to 1.
  float progress() const { return progress_; }
  void setProgress(float progress) { progress_ = std::min(std::max(0.0f, progress), 1.0f); }
  /// 0 hides the bar.
  CGFloat progressBarHeight() const { return progressBarHeight_; }
  void setProgressBarHeight(CGFloat height) { progressBarHeight_ = std::max(0.0, height); }
  /// The empty margin on each side of the button's image; 0 without an image.
  CGFloat accessoryImageHorizontalOffset() const;

  const TKVx_DRUXProgressBarContentLayoutSource& layoutSource() const override;
  void setLayoutSource(std::shared_ptr<const TKVx_DRUXProgressBarContentLayoutSource> source) {
    layoutSource_ = std::move(source);
  }
  const ContentViewClass& contentViewClass() const override;

 private:
  float progress_ = 0;
  CGFloat progressBarHeight_ = 6;
  std::shared_ptr<const TKVx_DRUXProgressBarContentLayoutSource> layoutSource_;
};

/// Shows a `TKVx_DRUXProgressBarContentViewObject`.
class TKVx_DRUXProgressBarContentView : public TKVx_DRUXAccessoryButtonContentView {
 public:
  using TKVx_DRUXAccessoryButtonContentView::TKVx_DRUXAccessoryButtonContentView;

  const UIView& progressView() const { return *progressView_; }

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void layoutSubviews() override;

 protected:
  void setUp() override;
  virtual void updateWithProgressLayoutSpec(const DRUXProgressBarContentLayoutSpec& spec);

 private:
  std::shared_ptr<TKVx_FLXProgressView> progressView_ = MakeView<TKVx_FLXProgressView>();
};
