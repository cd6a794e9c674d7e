#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kits/navcontroller/header/header_protocols.h"
#include "platform/views/controls/button.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"
#include "platform/views/screen.h"

/// The button made for a bar button item without a custom view; its background sits inside the insets.
class TKVx_XUBUINavigationHeaderButton : public UIButton {
 public:
  UIEdgeInsets backgroundEdgeInsets;

  CGRect backgroundRectForBounds(const CGRect& bounds) const override;
};

/// The box around a bar button item's custom view.
class TKVx_XUBUINavigationHeaderCustomView : public UIView {
 public:
  explicit TKVx_XUBUINavigationHeaderCustomView(std::shared_ptr<UIView> customView);

  const std::shared_ptr<UIView>& customView() const { return customView_; }
  /// Puts the new view in place of the old one; null leaves the box empty.
  void setCustomView(std::shared_ptr<UIView> view);
  UIEdgeInsets contentEdgeInsets;

  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<UIView> customView_;
};

/// The title bar of a screen of the kit's navigation controller: a title or title view between the views of the left
/// and right bar button items, over a background, with a shadow below. It is either a full bar under the status bar
/// or a floating one with margins that sits over the content. It animates the change to the next screen's header.
class TKVx_XUBUINavigationHeaderView : public UIView,
                                       public TKVx_XUBUIView,
                                       public TKVx_XUBUINavigationUpdatableHeaderView,
                                       public TKVx_XUBUINavigationHeaderViewTransition {
 public:
  using Completion = std::function<void(bool finished)>;

  explicit TKVx_XUBUINavigationHeaderView(const CGRect& frame = {});

  // Settings.
  CGFloat statusBarOffset() const { return statusBarOffset_; }
  void setStatusBarOffset(CGFloat offset);
  UIInterfaceOrientation interfaceOrientation() const override { return interfaceOrientation_; }
  void setInterfaceOrientation(UIInterfaceOrientation orientation) override;
  const std::shared_ptr<UIView>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<UIView> view);
  NSTextAlignment titleTextAlignment() const { return titleLabel_->textAlignment(); }
  /// Only left and centre are taken.
  void setTitleTextAlignment(NSTextAlignment alignment);
  const std::shared_ptr<UIView>& containerView() const { return containerView_; }
  /// Replaces the container; the title label goes with the old one.
  void setContainerView(std::shared_ptr<UIView> view);
  bool showsHorizontalMargins() const { return showsHorizontalMargins_; }
  void setShowsHorizontalMargins(bool shows, bool animated) { setShowsHorizontalMargins(shows, animated, {}, {}); }
  void setShowsHorizontalMargins(bool shows, bool animated, std::function<void()> animations, Completion completion);
  bool isBottomShadowHidden() const { return bottomShadowHidden_; }
  void setBottomShadowHidden(bool hidden, bool animated);
  CGFloat bottomShadowOffset() const { return bottomShadowOffset_; }
  void setBottomShadowOffset(CGFloat offset);

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<UIImageView>& floatingHeaderView() const { return floatingHeaderView_; }
  const std::shared_ptr<UIImageView>& bottomShadowView() const { return bottomShadowView_; }
  const std::vector<std::shared_ptr<UIView>>& leftBarButtons() const { return leftBarButtons_; }
  const std::vector<std::shared_ptr<UIView>>& rightBarButtons() const { return rightBarButtons_; }
  CGFloat leftContentEdge() const { return leftContentEdge_; }
  CGFloat rightContentEdge() const { return rightContentEdge_; }
  bool isPerformingTitleTransition() const { return performingTitleTransition_; }

  // Metrics.
  /// 60, or 38 in a phone's landscape.
  CGFloat anchoredHeaderHeight() const;
  CGFloat heightForContainer() const;
  CGRect frameForContainer() const;
  // The title slides the way the screens do, and they slide the same way in either layout direction.
  static CGFloat titleOffsetForPush(bool isPush) { return isPush ? -40 : 40; }

  // Updates from the controller.
  void updateWithTitle(const std::string& title, const UINavigationItem& item) override;
  void viewControllerDidUpdateTitle(const std::string& title, const std::string& navigationItemTitle) override;
  void viewControllerDidUpdateTitleView(const std::shared_ptr<UIView>& titleView) override;
  void setLeftBarButtonItems(const Items& items, bool animated) override;
  void setRightBarButtonItems(const Items& items, bool animated) override;
  void leftBarButtonItemAtIndex(size_t index, const UIBarButtonItem& item, UIBarButtonItem::Property changed) override;
  void rightBarButtonItemAtIndex(size_t index, const UIBarButtonItem& item, UIBarButtonItem::Property changed) override;

  // The change to another header of this class; other views are ignored.
  std::shared_ptr<UIView> containerViewForTransitionToHeaderView(UIView& header) override;
  void willTransitionToHeaderView(UIView& header, bool isPush, double duration) override;
  void animateTransitionToHeaderView(UIView& header, bool isPush) override;
  void didTransitionToHeaderView(UIView& header, bool isPush) override;

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;

 protected:
  void safeAreaInsetsDidChange() override;
  /// A new header of this one's own class, to hold a transition; a subclass makes one of its own.
  virtual std::shared_ptr<TKVx_XUBUINavigationHeaderView> makeHeaderOfThisClass(const CGRect& frame) const {
    return MakeView<TKVx_XUBUINavigationHeaderView>(frame);
  }

 private:
  using Views = std::vector<std::shared_ptr<UIView>>;

  UIEdgeInsets insetsForContainerView() const;
  UIColor headerBackgroundColor() const;
  UIFont titleFont() const;
  bool isWideLayout() const;
  void layoutBottomShadowView();
  void layoutLeftContent();
  void layoutRightContent();
  CGSize sizeForBarButtonView(UIView& view) const;
  void adjustTitleToFitWidth(CGFloat width, CGFloat leftEdge);
  void adjustTitleViewToFitWidth(CGFloat width, CGFloat maxHeight, CGFloat leftEdge);
  void updateContentInsetsForHeaderButton(TKVx_XUBUINavigationHeaderButton& button, bool isEdgeMost, bool isLeft);
  Views viewsFromBarButtonItems(const Items& items);
  std::shared_ptr<UIView> viewFromBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);
  /// The item's own title attributes and backgrounds, in the states where it has them.
  static void updateButton(TKVx_XUBUINavigationHeaderButton& button, const UIBarButtonItem& item);
  static void refreshButtonTitle(TKVx_XUBUINavigationHeaderButton& button);
  void updateBarButton(UIView& view, const UIBarButtonItem& item, UIBarButtonItem::Property changed);
  Views replaceBarButtons(const Views& old, const Items& items, bool animated);
  /// The title view or, without one, the label.
  UIView& titleContent() const;
  void setTitleContentsAlpha(CGFloat alpha, CGFloat shift);
  void setItemViewsAlpha(CGFloat alpha);

  std::shared_ptr<UIImageView> floatingHeaderView_;
  std::shared_ptr<UIView> backgroundView_;
  std::shared_ptr<UIImageView> bottomShadowView_;
  std::shared_ptr<UIView> containerView_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIView> titleView_;
  Views leftBarButtons_;
  Views rightBarButtons_;
  UIInterfaceOrientation interfaceOrientation_;
  CGFloat statusBarOffset_ = 0;
  CGFloat bottomShadowOffset_ = 0;
  CGFloat leftContentEdge_ = 0;
  CGFloat rightContentEdge_ = 0;
  bool bottomShadowHidden_ = false;  // Hidden by the constructor.
  bool showsHorizontalMargins_ = false;
  bool performingTitleTransition_ = false;
};
