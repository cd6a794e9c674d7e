#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/dispatch/queue.h"
#include "platform/graphics/geometry.h"

class UIView;
class UIDynamicAnimator;

/// A rule of motion for the animator's items. Behaviours nest; the animator applies every one in the tree.
class UIDynamicBehavior {
 public:
  virtual ~UIDynamicBehavior() = default;

  /// Runs after every step of the animator while the behaviour is in it.
  std::function<void()> action;

  const std::vector<std::shared_ptr<UIDynamicBehavior>>& childBehaviors() const { return children_; }
  void addChildBehavior(std::shared_ptr<UIDynamicBehavior> behavior) { children_.push_back(std::move(behavior)); }

 protected:
  friend class UIDynamicAnimator;
  /// The acceleration, in points per second squared, that this behaviour alone gives an item moving at `velocity`.
  virtual CGPoint accelerationOf(const UIView& /*item*/, CGPoint /*velocity*/) const { return {}; }
  virtual void collectItems(std::vector<std::shared_ptr<UIView>>& /*items*/) const {}

 private:
  std::vector<std::shared_ptr<UIDynamicBehavior>> children_;
};

/// Ties an item's centre to an anchor point with a damped spring. Without a frequency the tie is rigid.
class UIAttachmentBehavior : public UIDynamicBehavior {
 public:
  UIAttachmentBehavior(std::shared_ptr<UIView> item, CGPoint anchorPoint)
      : item_(std::move(item)), anchorPoint_(anchorPoint) {}

  CGPoint anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(CGPoint point) { anchorPoint_ = point; }
  /// Oscillations a second of the undamped spring.
  CGFloat frequency() const { return frequency_; }
  void setFrequency(CGFloat frequency) { frequency_ = frequency; }
  /// The damping ratio: below 1 the item swings past its rest point.
  CGFloat damping() const { return damping_; }
  void setDamping(CGFloat damping) { damping_ = damping; }
  /// The distance that the spring keeps between the item's centre and the anchor.
  CGFloat length() const { return length_; }
  void setLength(CGFloat length) { length_ = length; }
  const std::shared_ptr<UIView>& item() const { return item_; }

 protected:
  CGPoint accelerationOf(const UIView& item, CGPoint velocity) const override;
  void collectItems(std::vector<std::shared_ptr<UIView>>& items) const override { items.push_back(item_); }

 private:
  std::shared_ptr<UIView> item_;
  CGPoint anchorPoint_;
  CGFloat frequency_ = 0;
  CGFloat damping_ = 0;
  CGFloat length_ = 0;
};

/// The items' own properties: a linear resistance that slows them down, a density, and their velocity.
class UIDynamicItemBehavior : public UIDynamicBehavior {
 public:
  explicit UIDynamicItemBehavior(std::vector<std::shared_ptr<UIView>> items) : items_(std::move(items)) {}

  /// Kept for callers; springs here are given by their frequency, so the items' mass does not change the motion.
  CGFloat density() const { return density_; }
  void setDensity(CGFloat density) { density_ = density; }
  /// Slowing, in points a second lost per point a second of speed, every second.
  CGFloat resistance() const { return resistance_; }
  void setResistance(CGFloat resistance) { resistance_ = resistance; }
  /// Points a second. Kept here while the behaviour is in no animator too.
  CGPoint linearVelocityForItem(const UIView& item) const;
  void addLinearVelocity(CGPoint velocity, const UIView& item);

 protected:
  CGPoint accelerationOf(const UIView& item, CGPoint velocity) const override;
  void collectItems(std::vector<std::shared_ptr<UIView>>& items) const override;

 private:
  friend class UIDynamicAnimator;
  bool holds(const UIView& item) const;

  std::vector<std::shared_ptr<UIView>> items_;
  std::unordered_map<const UIView*, CGPoint> velocities_;
  CGFloat density_ = 1;
  CGFloat resistance_ = 0;
};

/// Moves the centres of its behaviours' items, step by step on the main queue, until they come to rest. The items
/// are given in the reference view's coordinates. Made with `std::make_shared`; main thread only.
class UIDynamicAnimator : public std::enable_shared_from_this<UIDynamicAnimator> {
 public:
  static constexpr double kStepInterval = 1.0 / 60;
  /// Below both, an item counts as at rest: points a second, and points from its anchor.
  static constexpr CGFloat kRestSpeed = 1;
  static constexpr CGFloat kRestDistance = 0.5;

  explicit UIDynamicAnimator(const std::shared_ptr<UIView>& referenceView) : referenceView_(referenceView) {}
  ~UIDynamicAnimator() { stepper_.cancel(); }
  UIDynamicAnimator(const UIDynamicAnimator&) = delete;
  UIDynamicAnimator& operator=(const UIDynamicAnimator&) = delete;

  UIView* referenceView() const { return referenceView_.lock().get(); }
  const std::vector<std::shared_ptr<UIDynamicBehavior>>& behaviors() const { return behaviors_; }
  void addBehavior(std::shared_ptr<UIDynamicBehavior> behavior);
  void removeAllBehaviors();
  bool isRunning() const { return static_cast<bool>(stepper_); }

  /// Once the items have come to rest, on their anchors, after the actions of that last step. Stepping stops.
  std::function<void()> didPause;

  /// One step of `seconds`, as the main queue runs them.
  void step(double seconds);

 private:
  struct Forces;
  void start();
  void stop();
  CGPoint& velocityOf(const UIView& item);
  bool settle(const std::vector<std::shared_ptr<UIView>>& items);

  std::weak_ptr<UIView> referenceView_;
  std::vector<std::shared_ptr<UIDynamicBehavior>> behaviors_;
  /// Velocities of items that no item behaviour holds.
  std::unordered_map<const UIView*, CGPoint> velocities_;
  dispatch::ScheduledTask stepper_;
};
