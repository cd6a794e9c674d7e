#include "platform/views/dynamics/dynamic_animator.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;

class DynamicsTest : public ViewTest {
 protected:
  std::shared_ptr<UIView> reference = screen.show(MakeView<UIView>(), {0, 0, 390, 800});
  std::shared_ptr<UIView> item = [this] {
    auto view = MakeView<UIView>(CGRect{0, 0, 10, 10});
    reference->addSubview(view);
    return view;
  }();
  std::shared_ptr<UIDynamicAnimator> animator = std::make_shared<UIDynamicAnimator>(reference);
};

TEST_F(DynamicsTest, AnUnderdampedSpringSwingsPastItsAnchorAndComesToRestOnIt) {
  auto spring = std::make_shared<UIAttachmentBehavior>(item, CGPoint{5, 400});
  spring->setFrequency(3.5);
  spring->setDamping(0.4);
  auto resistance = std::make_shared<UIDynamicItemBehavior>(std::vector{item});
  resistance->setResistance(10);
  auto both = std::make_shared<UIDynamicBehavior>();
  both->addChildBehavior(spring);
  both->addChildBehavior(resistance);
  CGFloat furthest = 0;
  int steps = 0;
  both->action = [&] {
    ++steps;
    furthest = std::max(furthest, item->center().y);
  };
  int pauses = 0;
  animator->didPause = [&] { ++pauses; };

  animator->addBehavior(both);
  EXPECT_TRUE(animator->isRunning());
  RunFor(3);
  EXPECT_GT(furthest, 400.5);  // It overshot.
  EXPECT_EQ(item->center(), (CGPoint{5, 400}));
  EXPECT_EQ(pauses, 1);
  EXPECT_FALSE(animator->isRunning());
  const int stepsAtRest = steps;
  RunFor(1);
  EXPECT_EQ(steps, stepsAtRest);

  // A velocity away from the anchor wakes it again.
  resistance->addLinearVelocity({0, -2000}, *item);
  EXPECT_EQ(resistance->linearVelocityForItem(*item), (CGPoint{0, -2000}));
  animator->addBehavior(both);
  RunFor(0.05);
  EXPECT_LT(item->center().y, 380);
  animator->removeAllBehaviors();
  EXPECT_FALSE(animator->isRunning());
  const CGPoint stopped = item->center();
  RunFor(1);
  EXPECT_EQ(item->center(), stopped);
}

}  // namespace
