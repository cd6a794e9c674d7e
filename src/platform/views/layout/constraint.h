#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"

class NSLayoutConstraint;
class UILayoutItem;
class UIView;

/// At most `UILayoutPriorityRequired`. Where constraints conflict, those of higher priority are met first.
using UILayoutPriority = int;
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;

enum class UILayoutConstraintAxis { kHorizontal = 0, kVertical = 1 };
/// The edge, centre line or size a constraint ties. Leading and trailing follow the view's direction of writing.
enum class NSLayoutAttribute { kLeft, kRight, kLeading, kTrailing, kCenterX, kWidth, kTop, kBottom, kCenterY, kHeight };
enum class NSLayoutRelation { kAtMost, kEqual, kAtLeast };

/// An edge, centre line or dimension of a view or guide. The constraints it makes are active from the start:
///
///     top_ = card->topAnchor().equalTo(header->bottomAnchor(), 8);
///     card->heightAnchor().atMost(400)->setPriority(UILayoutPriorityDefaultHigh);
struct NSLayoutAnchor {
  using Constraint = std::shared_ptr<NSLayoutConstraint>;

  UILayoutItem* item = nullptr;
  NSLayoutAttribute attribute = NSLayoutAttribute::kLeft;

  /// Between leading or trailing edges, the constant counts in the reading direction.
  Constraint equalTo(NSLayoutAnchor other, CGFloat constant = 0) const {
    return relate(NSLayoutRelation::kEqual, other, constant);
  }
  Constraint atMost(NSLayoutAnchor other, CGFloat constant = 0) const {
    return relate(NSLayoutRelation::kAtMost, other, constant);
  }
  Constraint atLeast(NSLayoutAnchor other, CGFloat constant = 0) const {
    return relate(NSLayoutRelation::kAtLeast, other, constant);
  }
  // For dimensions.
  Constraint equalTo(CGFloat constant) const { return equalTo({}, constant); }
  Constraint atMost(CGFloat constant) const { return atMost({}, constant); }
  Constraint atLeast(CGFloat constant) const { return atLeast({}, constant); }

  UILayoutConstraintAxis axis() const {
    return attribute < NSLayoutAttribute::kTop ? UILayoutConstraintAxis::kHorizontal
                                               : UILayoutConstraintAxis::kVertical;
  }

 private:
  Constraint relate(NSLayoutRelation relation, NSLayoutAnchor other, CGFloat constant) const;
};

/// Holds `first` in a relation to `second` plus a constant. Its items keep it while it is active; it becomes inactive
/// when one of them is destroyed or is removed from a superview that the other stays in.
///
/// Constraints place guides, and views whose `translatesAutoresizingMaskIntoConstraints` is off, inside their
/// container. They never resize a container to fit: that takes its size from its own constraints or intrinsic size.
class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
 public:
  NSLayoutConstraint(NSLayoutAnchor first, NSLayoutRelation relation, NSLayoutAnchor second, CGFloat constant);

  /// Their items are valid while the constraint is active.
  const NSLayoutAnchor& first() const { return first_; }
  const NSLayoutAnchor& second() const { return second_; }
  NSLayoutRelation relation() const { return relation_; }
  CGFloat constant() const { return constant_; }
  void setConstant(CGFloat constant);
  UILayoutPriority priority() const { return priority_; }
  void setPriority(UILayoutPriority priority);
  bool isActive() const { return active_; }
  void setActive(bool active);

 private:
  friend class UILayoutItem;
  void invalidateLayout() const;

  NSLayoutAnchor first_;
  NSLayoutAnchor second_;
  std::weak_ptr<void> firstLife_;
  std::weak_ptr<void> secondLife_;
  NSLayoutRelation relation_;
  CGFloat constant_;
  UILayoutPriority priority_ = UILayoutPriorityRequired;
  bool active_ = false;
};

/// A view or a layout guide, as constraints see it.
class UILayoutItem {
 public:
  NSLayoutAnchor leftAnchor() { return {this, NSLayoutAttribute::kLeft}; }
  NSLayoutAnchor rightAnchor() { return {this, NSLayoutAttribute::kRight}; }
  NSLayoutAnchor leadingAnchor() { return {this, NSLayoutAttribute::kLeading}; }
  NSLayoutAnchor trailingAnchor() { return {this, NSLayoutAttribute::kTrailing}; }
  NSLayoutAnchor centerXAnchor() { return {this, NSLayoutAttribute::kCenterX}; }
  NSLayoutAnchor widthAnchor() { return {this, NSLayoutAttribute::kWidth}; }
  NSLayoutAnchor topAnchor() { return {this, NSLayoutAttribute::kTop}; }
  NSLayoutAnchor bottomAnchor() { return {this, NSLayoutAttribute::kBottom}; }
  NSLayoutAnchor centerYAnchor() { return {this, NSLayoutAttribute::kCenterY}; }
  NSLayoutAnchor heightAnchor() { return {this, NSLayoutAttribute::kHeight}; }

  /// The active constraints that mention this item.
  const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const { return constraints_; }

  /// The view that the item lies in, and its untransformed place there.
  virtual UIView* layoutContainer() const = 0;
  virtual CGRect layoutFrame() const = 0;
  virtual bool isPlacedByConstraints() const = 0;

 protected:
  UILayoutItem() = default;
  virtual ~UILayoutItem() { deactivateConstraints(); }

  void deactivateConstraints();
  /// Asks for layout wherever something is placed relative to this item.
  void invalidateDependents() const;

 private:
  friend class NSLayoutConstraint;

  std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
  std::shared_ptr<void> itemLife_;  // Made with the first constraint.
};

/// An invisible rectangle in a view, placed by constraints.
class UILayoutGuide : public UILayoutItem {
 public:
  UIView* owningView() const { return owningView_; }

  UIView* layoutContainer() const override { return owningView_; }
  CGRect layoutFrame() const override;
  bool isPlacedByConstraints() const override { return !followsSafeArea_; }

 private:
  friend class ConstraintLayout;
  friend class UIView;

  UIView* owningView_ = nullptr;
  CGRect frame_;
  bool followsSafeArea_ = false;
};
