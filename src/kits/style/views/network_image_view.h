#pragma once

#include <memory>

#include "kits/style/network_images/network_image.h"
#include "platform/views/controls/activity_indicator_view.h"
#include "platform/views/controls/control.h"
#include "platform/views/controls/image_view.h"

// Posted on the default centre. The sender is the `const TKVx_OBRNetworkImageView*`; the key holds the `UIImage` now
// shown, if there is one.
inline constexpr char TKVx_kOBRNetworkImageViewImageDidChange[] = "kOBRNetworkImageViewImageDidChange";
inline constexpr char TKVx_kOBRNetworkImageViewCurrentImageKey[] = "kOBRNetworkImageViewCurrentImageKey";

class TKVx_OBRNetworkImageView;

/// Hears when the user taps an image view.
class OBRNetworkImageViewDelegate {
 public:
  virtual ~OBRNetworkImageViewDelegate() = default;
  virtual void networkImageViewDidSelect(TKVx_OBRNetworkImageView& view) = 0;
};

/// Changes a fetched picture before the view shows it.
class TKVx_OBRImageFilter {
 public:
  virtual ~TKVx_OBRImageFilter() = default;
  virtual UIImage filterImage(const UIImage& image) = 0;
};

/// Shows the thumbnail of a network image, which it fetches if need be.
class TKVx_OBRNetworkImageView : public UIControl {
 public:
  struct Options {
    /// Pictures fade in; those that were at hand, only if both are set.
    bool animated = true;
    bool animatedWhenCached = true;
    bool showActivityIndicatorWhileLoading = true;
    bool showHighlightOverlayDuringUserInteraction = true;
    /// Takes touches only while it shows a picture and its taps are observed.
    bool shouldAutoAdjustUserInteraction = true;
    std::weak_ptr<TKVx_OBRImageFilter> imageFilter;
  };

  static UIColor defaultBorderBackgroundColor() { return UIColor::withWhite(0, 0.15); }
  static UIColor highlightOverlayBackgroundColor() { return UIColor::blackColor(); }

  explicit TKVx_OBRNetworkImageView(const CGRect& frame = {}, std::shared_ptr<TKVx_OBRNetworkImage> image = nullptr);

  Options& options() { return options_; }
  const std::shared_ptr<TKVx_OBRNetworkImage>& networkImage() const { return networkImage_; }
  void setNetworkImage(std::shared_ptr<TKVx_OBRNetworkImage> image);
  /// Shown when there is no picture.
  const UIImage& defaultImage() const { return defaultImage_; }
  void setDefaultImage(const UIImage& image);
  bool showDefaultImageWhileLoading() const { return showDefaultImageWhileLoading_; }
  void setShowDefaultImageWhileLoading(bool show);

  std::shared_ptr<OBRNetworkImageViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<OBRNetworkImageViewDelegate> delegate);
  /// Observes `tapped`, and adjusts at once whether the view takes touches.
  Observation addTarget(std::function<void()> action);

  UIColor borderColor() const { return layer().borderColor(); }
  void setBorderColor(const UIColor& color) { layer().setBorderColor(color); }
  CGFloat borderWidth() const { return layer().borderWidth(); }
  void setBorderWidth(CGFloat width) { layer().setBorderWidth(width); }
  UIActivityIndicatorViewStyle activityIndicatorStyle() const { return spinnerStyle_; }
  void setActivityIndicatorStyle(UIActivityIndicatorViewStyle style);
  std::string buttonAccessibilityLabel() const { return accessibilityLabel(); }
  void setButtonAccessibilityLabel(const std::string& label) { setAccessibilityLabel(label); }

  void setContentMode(UIViewContentMode mode) override;
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;

 protected:
  void setUp() override;

 private:
  void startFetch();
  void finishFetch(const UIImage& image);
  void showImage(UIImage image, bool fadeIn);
  void updateUserInteraction();

  std::shared_ptr<UIImageView> imageView_ = MakeView<UIImageView>();
  UIActivityIndicatorViewStyle spinnerStyle_ = UIActivityIndicatorViewStyle::kMedium;
  std::shared_ptr<UIActivityIndicatorView> spinner_ = MakeView<UIActivityIndicatorView>(spinnerStyle_);
  std::shared_ptr<UIView> highlightOverlay_ = MakeView();
  std::shared_ptr<TKVx_OBRNetworkImage> networkImage_;
  std::weak_ptr<OBRNetworkImageViewDelegate> delegate_;
  Options options_;
  UIImage defaultImage_;
  bool showDefaultImageWhileLoading_ = false;
  bool fetching_ = false;
  Observation delegateTarget_;
  Observation fetchSuccess_;
  Observation fetchFailure_;
};
