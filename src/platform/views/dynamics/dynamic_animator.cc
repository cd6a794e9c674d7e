#include "platform/views/dynamics/dynamic_animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/views/view.h"

namespace {

/// Steps are cut this finely so that a stiff spring stays stable.
constexpr int kSubsteps = 4;

CGFloat Length(CGPoint p) { return std::hypot(p.x, p.y); }
CGFloat Dot(CGPoint a, CGPoint b) { return a.x * b.x + a.y * b.y; }

/// Every behaviour of the trees, parents first.
void Flatten(const std::vector<std::shared_ptr<UIDynamicBehavior>>& behaviors,
             std::vector<std::shared_ptr<UIDynamicBehavior>>& all) {
  for (const auto& behavior : behaviors) {
    all.push_back(behavior);
    Flatten(behavior->childBehaviors(), all);
  }
}

}  // namespace

CGPoint UIAttachmentBehavior::accelerationOf(const UIView& item, CGPoint velocity) const {
  if (&item != item_.get() || frequency_ <= 0) return {};
  const CGPoint offset = item.center() - anchorPoint_;
  const CGFloat distance = Length(offset);
  const CGFloat omega = 2 * std::numbers::pi * frequency_;
  if (distance <= 0) return velocity * (-2 * damping_ * omega);
  const CGPoint direction = offset * (1 / distance);
  const CGFloat stretch = distance - length_;
  const CGFloat speed = Dot(velocity, direction);
  return direction * (-omega * omega * stretch - 2 * damping_ * omega * speed);
}

bool UIDynamicItemBehavior::holds(const UIView& item) const {
  return std::ranges::any_of(items_, [&](const auto& held) { return held.get() == &item; });
}

CGPoint UIDynamicItemBehavior::linearVelocityForItem(const UIView& item) const {
  const auto found = velocities_.find(&item);
  return found == velocities_.end() ? CGPoint{} : found->second;
}

void UIDynamicItemBehavior::addLinearVelocity(CGPoint velocity, const UIView& item) {
  if (holds(item)) velocities_[&item] = linearVelocityForItem(item) + velocity;
}

CGPoint UIDynamicItemBehavior::accelerationOf(const UIView& item, CGPoint velocity) const {
  return holds(item) ? velocity * -resistance_ : CGPoint{};
}

void UIDynamicItemBehavior::collectItems(std::vector<std::shared_ptr<UIView>>& items) const {
  items.insert(items.end(), items_.begin(), items_.end());
}

void UIDynamicAnimator::addBehavior(std::shared_ptr<UIDynamicBehavior> behavior) {
  if (!behavior) return;
  // Adding a behaviour again wakes an animator that has come to rest.
  if (std::ranges::find(behaviors_, behavior) == behaviors_.end()) behaviors_.push_back(std::move(behavior));
  start();
}

void UIDynamicAnimator::removeAllBehaviors() {
  behaviors_.clear();
  stop();
}

void UIDynamicAnimator::start() {
  if (stepper_) return;
  stepper_ = dispatch::MainQueue().every(kStepInterval, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->step(kStepInterval);
  });
}

void UIDynamicAnimator::stop() {
  stepper_.cancel();
  stepper_ = {};
}

struct UIDynamicAnimator::Forces {
  std::vector<std::shared_ptr<UIDynamicBehavior>> behaviors;
  std::vector<std::shared_ptr<UIView>> items;

  explicit Forces(const std::vector<std::shared_ptr<UIDynamicBehavior>>& roots) {
    Flatten(roots, behaviors);
    for (const auto& behavior : behaviors) behavior->collectItems(items);
    std::ranges::sort(items);
    items.erase(std::ranges::unique(items).begin(), items.end());
  }
  CGPoint acceleration(const UIView& item, CGPoint velocity) const {
    CGPoint sum;
    for (const auto& behavior : behaviors) sum = sum + behavior->accelerationOf(item, velocity);
    return sum;
  }
};

CGPoint& UIDynamicAnimator::velocityOf(const UIView& item) {
  std::vector<std::shared_ptr<UIDynamicBehavior>> all;
  Flatten(behaviors_, all);
  for (const auto& behavior : all) {
    if (auto* owner = dynamic_cast<UIDynamicItemBehavior*>(behavior.get()); owner && owner->holds(item))
      return owner->velocities_[&item];
  }
  return velocities_[&item];
}

void UIDynamicAnimator::step(double seconds) {
  if (behaviors_.empty()) return;
  const Forces forces(behaviors_);
  const double h = seconds / kSubsteps;
  for (const auto& item : forces.items) {
    CGPoint& velocity = velocityOf(*item);
    CGPoint center = item->center();
    for (int substep = 0; substep < kSubsteps; ++substep) {
      item->setCenter(center);
      velocity = velocity + forces.acceleration(*item, velocity) * h;
      center = center + velocity * h;
    }
    item->setCenter(center);
  }
  const bool resting = settle(forces.items);
  const auto self = shared_from_this();  // An action may drop the animator's owner.
  for (const auto& behavior : forces.behaviors) {
    if (behavior->action) behavior->action();
  }
  if (resting && !behaviors_.empty()) {
    stop();
    if (didPause) didPause();
  }
}

bool UIDynamicAnimator::settle(const std::vector<std::shared_ptr<UIView>>& items) {
  std::vector<std::shared_ptr<UIDynamicBehavior>> all;
  Flatten(behaviors_, all);
  std::vector<std::pair<UIView*, CGPoint>> rests;
  for (const auto& item : items) {
    if (Length(velocityOf(*item)) >= kRestSpeed) return false;
    for (const auto& behavior : all) {
      const auto* spring = dynamic_cast<const UIAttachmentBehavior*>(behavior.get());
      if (!spring || spring->item() != item) continue;
      const CGPoint offset = item->center() - spring->anchorPoint();
      if (std::abs(Length(offset) - spring->length()) >= kRestDistance) return false;
      if (spring->length() == 0) rests.emplace_back(item.get(), spring->anchorPoint());
    }
  }
  for (const auto& item : items) velocityOf(*item) = {};
  for (const auto& [item, anchor] : rests) item->setCenter(anchor);
  return true;
}
