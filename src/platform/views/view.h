#pragma once

#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "platform/views/layers/layer.h"
#include "platform/views/layout/constraint.h"
#include "platform/views/responder.h"

class UIGestureRecognizer;
class UIView;
class UIWindow;

/// Which margins and dimensions of a view share a change in its superview's size.
enum UIViewAutoresizing : unsigned {
  UIViewAutoresizingNone = 0,
  UIViewAutoresizingFlexibleLeftMargin = 1,
  UIViewAutoresizingFlexibleWidth = 2,
  UIViewAutoresizingFlexibleRightMargin = 4,
  UIViewAutoresizingFlexibleTopMargin = 8,
  UIViewAutoresizingFlexibleHeight = 16,
  UIViewAutoresizingFlexibleBottomMargin = 32,
  UIViewAutoresizingFlexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight,
};

/// Whether a view lays out right to left: unspecified follows the traits, the two forced ones override them, and the
/// others stay left to right.
enum class UISemanticContentAttribute { kUnspecified = 0, kPlayback, kSpatial, kForceLeftToRight, kForceRightToLeft };

inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

/// How a change is animated. It always starts from what is on screen.
struct UIViewAnimation {
  double duration = 0.2;
  double delay = 0;
  CAMediaTimingFunction curve = CAMediaTimingFunction::easeInEaseOut();
  bool allowUserInteraction = false;
  bool repeats = false;
  bool autoreverses = false;
};

/// Changes made over one stretch of a keyframe animation, given in fractions of its duration.
struct UIViewKeyframe {
  double relativeStart = 0;
  double relativeDuration = 1;
  std::function<void()> changes;
  /// By default that of the whole animation.
  std::optional<CAMediaTimingFunction> curve;
};

/// The view controller, as its view sees it.
class UIViewOwner {
 public:
  virtual UIResponder& ownerResponder() = 0;
  virtual UIEdgeInsets additionalSafeAreaInsets() const = 0;
  virtual void viewWillLayoutSubviews() = 0;
  virtual void viewDidLayoutSubviews() = 0;
  virtual void viewSafeAreaInsetsDidChange() = 0;
  virtual void traitCollectionDidChange(const UITraitCollection& previous) = 0;
  virtual void ownedViewWillMoveToWindow(UIWindow* window) = 0;
  virtual void ownedViewDidMoveToWindow() = 0;

 protected:
  ~UIViewOwner() = default;
};

/// A rectangle that lays out, draws and takes touches. It owns its subviews. Made with `MakeView`:
///
///     class Badge : public UIView {
///      public:
///       Badge() {
///         addSubview(button_);
///         observe(button_->tapped, [this] { animate({.duration = 0.3}, [&] { setAlpha(0); }); });
///       }
///       void layoutSubviews() override { button_->setFrame(bounds()); }
///
///      private:
///       std::shared_ptr<UIButton> button_ = MakeView<UIButton>();
///     };
class UIView : public UIResponder, public UILayoutItem, private CALayerHost {
 public:
  using Completion = std::function<void(bool finished)>;

  /// A subclass that wants a special kind of layer passes it here.
  explicit UIView(const CGRect& frame = {}, std::shared_ptr<CALayer> layer = nullptr);
  ~UIView() override;

  CALayer& layer() const { return *layer_; }

  // Geometry.
  CGRect frame() const { return layer_->frame(); }
  virtual void setFrame(const CGRect& frame) { layer_->setFrame(frame); }
  CGRect bounds() const { return layer_->bounds(); }
  virtual void setBounds(const CGRect& bounds) { layer_->setBounds(bounds); }
  CGPoint center() const { return layer_->position(); }
  virtual void setCenter(CGPoint center) { layer_->setPosition(center); }
  CGAffineTransform transform() const { return layer_->transform(); }
  void setTransform(const CGAffineTransform& transform) { layer_->setTransform(transform); }
  /// The frame that the view would have without its transform.
  CGRect layoutFrame() const final;
  void setLayoutFrame(const CGRect& frame);
  /// A null view stands for the screen.
  CGPoint convertPointToView(CGPoint point, const UIView* view) const {
    return transformBetween(this, view).apply(point);
  }
  CGPoint convertPointFromView(CGPoint point, const UIView* view) const {
    return transformBetween(view, this).apply(point);
  }
  CGRect convertRectToView(const CGRect& rect, const UIView* view) const {
    return transformBetween(this, view).apply(rect);
  }
  CGRect convertRectFromView(const CGRect& rect, const UIView* view) const {
    return transformBetween(view, this).apply(rect);
  }

  // Look.
  bool isHidden() const { return layer_->isHidden(); }
  virtual void setHidden(bool hidden) { layer_->setHidden(hidden); }
  CGFloat alpha() const { return layer_->opacity(); }
  virtual void setAlpha(CGFloat alpha) { layer_->setOpacity(alpha); }
  virtual UIColor backgroundColor() const { return layer_->backgroundColor(); }
  virtual void setBackgroundColor(const UIColor& color) { layer_->setBackgroundColor(color); }
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
  UIViewContentMode contentMode() const { return layer_->contentsGravity(); }
  virtual void setContentMode(UIViewContentMode mode) { layer_->setContentsGravity(mode); }
  /// Inherited from the superview while the view has none.
  UIColor tintColor() const;
  void setTintColor(const UIColor& color);
  /// Has `drawRect` called again. A change of size or traits does so by itself.
  void setNeedsDisplay() { layer_->setNeedsDisplay(); }
  /// The view as it is shown now, laid out first. Scale 0 is that of its traits.
  UIImage snapshot(CGFloat scale = 0);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Tree. Subviews are listed back to front; adding null does nothing.
  UIView* superview() const { return superview_; }
  UIWindow* window() const;
  const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<UIView> view) { insertSubview(std::move(view), subviews_.size()); }
  void insertSubview(std::shared_ptr<UIView> view, size_t index);
  void insertSubviewBelow(std::shared_ptr<UIView> view, const UIView* sibling);
  void insertSubviewAbove(std::shared_ptr<UIView> view, const UIView* sibling);
  /// Ignores a view that is not a subview.
  void bringSubviewToFront(const std::shared_ptr<UIView>& view);
  void removeFromSuperview();
  /// True for the view itself, too.
  bool isDescendantOfView(const UIView* view) const;

  // Layout. A window does it once the current task is over, and before it draws or takes a touch.
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded();
  /// Override to place subviews; constraints are applied before and after.
  virtual void layoutSubviews() {}
  virtual CGSize sizeThatFits(CGSize /*size*/) const { return bounds().size; }
  void sizeToFit();
  /// A set of `UIViewAutoresizing`.
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  /// How far the bounds reach under the status bar and the like.
  virtual UIEdgeInsets safeAreaInsets() const;
  /// The margins that were set (8 points at first), plus the safe area.
  UIEdgeInsets layoutMargins() const { return layoutMargins_ + safeAreaInsets(); }
  void setLayoutMargins(const UIEdgeInsets& margins) { updateLayout(layoutMargins_, margins); }

  // Constraints.
  /// Turn it off for a view that constraints are to place.
  bool translatesAutoresizingMaskIntoConstraints() const { return !placedByConstraints_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
  virtual CGSize intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }
  void invalidateIntrinsicContentSize();
  UILayoutPriority contentHuggingPriority(UILayoutConstraintAxis axis) const {
    return hugging_[static_cast<int>(axis)];
  }
  void setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis);
  const std::vector<std::shared_ptr<UILayoutGuide>>& layoutGuides() const { return layoutGuides_; }
  void addLayoutGuide(std::shared_ptr<UILayoutGuide> guide);
  void removeLayoutGuide(std::shared_ptr<UILayoutGuide> guide);
  UILayoutGuide& safeAreaLayoutGuide();
  UIView* layoutContainer() const final { return superview_; }
  bool isPlacedByConstraints() const final { return placedByConstraints_; }

  // Traits, which come from the screen by way of the superviews.
  UITraitCollection traitCollection() const;
  /// What is specified here holds for this view and everything in it.
  const UITraitCollection& traitOverrides() const { return layer_->traitOverrides(); }
  void setTraitOverrides(const UITraitCollection& traits);
  UIUserInterfaceStyle overrideUserInterfaceStyle() const { return traitOverrides().userInterfaceStyle; }
  void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style);
  /// Unlike a trait, it is not inherited.
  UISemanticContentAttribute semanticContentAttribute() const { return semanticContentAttribute_; }
  void setSemanticContentAttribute(UISemanticContentAttribute attribute) {
    updateLayout(semanticContentAttribute_, attribute);
  }
  /// The effective layout direction: that of the traits, unless the semantic attribute fixes one.
  bool isRightToLeft() const;

  // Touches.
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  virtual void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  /// A view with exclusive touch takes no finger while another is down in its window, and keeps other fingers from
  /// the window while it has one.
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
  /// The frontmost view that takes a touch at a point of these bounds, or null.
  virtual UIView* hitTest(CGPoint point);
  virtual bool pointInside(CGPoint point) const { return bounds().contains(point); }
  const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
  void addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer);
  void removeGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer);
  /// Asked of the touched view and of the recogniser's own.
  virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& /*recognizer*/) { return true; }
  UIResponder* nextResponder() const override;
  CGRect accessibilityFrame() const override { return convertRectToView(bounds(), nullptr); }

  // Animation. `changes` runs at once and sets the final values, on views or layers; only what is shown takes time.
  // A completion runs from the main queue, so one that captures `this` has to be `guarded`.
  static void animate(const UIViewAnimation& animation, const std::function<void()>& changes,
                      Completion completion = {});
  static void animateKeyframes(const UIViewAnimation& animation, std::vector<UIViewKeyframe> keyframes,
                               Completion completion = {});
  /// Fades this view from its present look to the one that `changes` gives it.
  void crossDissolve(const UIViewAnimation& animation, const std::function<void()>& changes,
                     Completion completion = {});
  static void performWithoutAnimation(const std::function<void()>& changes);
  /// The duration of the animation whose changes are being made; 0 outside one.
  static double inheritedAnimationDuration();

 protected:
  virtual void willMoveToSuperview(UIView* /*superview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(UIWindow* /*window*/) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(UIView& /*subview*/) {}
  virtual void willRemoveSubview(UIView& /*subview*/) {}
  virtual void traitCollectionDidChange(const UITraitCollection& /*previous*/) {}
  virtual void tintColorDidChange() {}
  virtual void safeAreaInsetsDidChange() {}
  /// Called at once, however the bounds were changed.
  virtual void boundsDidChange(const CGRect& /*oldBounds*/) {}

  /// Sets a member and, if that changed it, asks for layout. Returns whether it did.
  template <typename T>
  bool updateLayout(T& member, const std::type_identity_t<T>& value) {
    if (member == value) return false;
    member = value;
    setNeedsLayout();
    return true;
  }

  /// Tells this view and those in it if their traits have changed.
  void refreshTraits();
  void layerNeedsUpdate() override {}
  void displayLayer() override;

 private:
  friend class UIViewController;

  /// Override to draw; `rect` is the bounds. The picture is kept until `setNeedsDisplay`.
  virtual void drawRect(CGContext& context, const CGRect& rect);

  static CGAffineTransform transformBetween(const UIView* from, const UIView* to);
  void layerGeometryDidChange(const CGRect& oldBounds) final;
  void autoresize(CGSize oldContainer, CGSize newContainer);
  /// Returns whether anything was laid out.
  bool layoutTree();
  void refreshSafeArea();
  void refreshTint();
  void moveToSuperview(UIView* superview, size_t index);
  void attachTo(UIView& superview, std::shared_ptr<UIView> self, size_t index);
  std::shared_ptr<UIView> detach();
  void dropConstraintsLeaving(const UIView& root);
  void forEachInTree(const std::function<void(UIView&)>& visit);
  size_t indexAmongOthers(const UIView* sibling, const UIView* moving) const;

  std::shared_ptr<CALayer> layer_;
  UIView* superview_ = nullptr;
  UIViewOwner* owner_ = nullptr;
  std::vector<std::shared_ptr<UIView>> subviews_;
  std::vector<std::shared_ptr<UILayoutGuide>> layoutGuides_;
  std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;

  UIColor tintColor_;
  UITraitCollection reportedTraits_;
  UIEdgeInsets reportedSafeArea_;
  UIEdgeInsets layoutMargins_ = UIEdgeInsets::all(8);
  UISemanticContentAttribute semanticContentAttribute_ = UISemanticContentAttribute::kUnspecified;
  std::array<UILayoutPriority, 2> hugging_ = {UILayoutPriorityDefaultLow, UILayoutPriorityDefaultLow};
  unsigned autoresizingMask_ = UIViewAutoresizingNone;
  int tag_ = 0;
  bool needsLayout_ = true;
  bool layingOut_ = false;
  bool placedByConstraints_ = false;
  bool userInteractionEnabled_ = true;
  bool exclusiveTouch_ = false;
};

/// Constructs a view and then calls its `setUp`.
template <std::derived_from<UIView> T = UIView, typename... Args>
std::shared_ptr<T> MakeView(Args&&... arguments) {
  return UIResponder::make<T>(std::forward<Args>(arguments)...);
}
