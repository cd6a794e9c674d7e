#include <gmock/gmock.h>

#include "platform/views/controls/button.h"
#include "platform/views/input/gesture_recognizer.h"
#include "support/views/test_window.h"

namespace {

using testing::ElementsAre;

class InputTest : public ViewTest {
 protected:
  InputTest() {
    card->addSubview(button);
    card->observe(button->tapped, [this] { events.push_back("button"); });
  }

  /// Adds a recogniser that notes its name when its gesture ends.
  template <typename T>
  std::shared_ptr<T> add(std::string name) {
    auto recognizer = std::make_shared<T>();
    card->addGestureRecognizer(recognizer);
    card->observe(recognizer->recognized, [this, name, source = recognizer.get()] {
      if (source->state() == UIGestureRecognizerState::kEnded) events.push_back(name);
    });
    return recognizer;
  }

  std::shared_ptr<UIView> card = screen.show(MakeView(CGRect(0, 100, 390, 300)));
  std::shared_ptr<UIButton> button = MakeView<UIButton>(CGRect(0, 0, 100, 50));
  std::vector<std::string> events;
};

TEST_F(InputTest, EachGestureGoesToOneTaker) {
  add<UITapGestureRecognizer>("tap");
  add<UILongPressGestureRecognizer>("press");
  const auto pan = add<UIPanGestureRecognizer>("pan");
  screen.tap(*button);
  screen.tap(*card);
  screen.tap({5, 5});
  screen.press({50, 120}, 1);
  screen.pan({20, 120}, {80, 120}, 0.2);
  EXPECT_THAT(events, ElementsAre("button", "tap", "press", "pan"));
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(pan->translationInView(card.get()), (CGPoint{60, 0}));
  EXPECT_NEAR(pan->velocityInView(card.get()).x, 300, 1);
}

TEST_F(InputTest, RecognisersCanWaitForEachOtherOrShare) {
  const auto swipe = add<UISwipeGestureRecognizer>("swipe");
  const auto pan = add<UIPanGestureRecognizer>("pan");
  pan->requireGestureRecognizerToFail(swipe);
  screen.pan({200, 200}, {300, 200});
  screen.pan({300, 200}, {200, 200});
  add<UIPanGestureRecognizer>("second")->shouldRecognizeSimultaneously = [](auto&) { return true; };
  screen.pan({300, 200}, {200, 200});
  EXPECT_THAT(events, ElementsAre("swipe", "pan", "second", "pan"));
}

TEST_F(InputTest, AViewWithExclusiveTouchKeepsOtherFingersAway) {
  const auto other = MakeView<UIButton>(CGRect(200, 0, 100, 50));
  card->addSubview(other);
  card->observe(other->tapped, [this] { events.push_back("other"); });
  using enum UITouchPhase;
  const CGPoint onButton = screen.centerOf(*button), onOther = screen.centerOf(*other);
  const auto holdAndTap = [&](CGPoint held, CGPoint tapped) {
    screen.touch(kBegan, held);
    screen.touch(kBegan, tapped, 1);
    screen.touch(kEnded, tapped, 1);
    screen.touch(kEnded, held);
  };

  holdAndTap(onButton, onOther);  // Neither is exclusive: both fingers count.
  button->setExclusiveTouch(true);
  holdAndTap(onButton, onOther);
  holdAndTap(onOther, onButton);
  EXPECT_THAT(events, ElementsAre("other", "button", "button", "other"));
}

TEST_F(InputTest, AViewFollowsOnlyItsFirstFinger) {
  using enum UITouchPhase;
  const CGPoint onButton = screen.centerOf(*button);
  screen.touch(kBegan, onButton);
  screen.touch(kBegan, onButton + CGPoint{10, 0}, 1);
  screen.touch(kEnded, {300, 350}, 1);  // Lifted far away: no word from the button yet.
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_THAT(events, testing::IsEmpty());
  screen.touch(kEnded, onButton);
  EXPECT_THAT(events, ElementsAre("button"));
}

TEST_F(InputTest, RecognisersCountTheFingers) {
  const auto pan = add<UIPanGestureRecognizer>("pan");
  pan->maximumNumberOfTouches = 1;
  const auto tap = add<UITapGestureRecognizer>("tap");
  using enum UITouchPhase;
  screen.touch(kBegan, {100, 200});
  screen.touch(kBegan, {300, 200}, 1);
  EXPECT_EQ(pan->numberOfTouches(), 2u);
  screen.touch(kMoved, {200, 200});
  EXPECT_EQ(pan->state(), UIGestureRecognizerState::kPossible);  // Too many fingers to begin.
  screen.touch(kEnded, {300, 200}, 1);
  screen.touch(kMoved, {250, 200});
  EXPECT_EQ(pan->state(), UIGestureRecognizerState::kChanged);
  screen.touch(kEnded, {250, 200});

  // Two fingers are no tap of one; a drag of two waits for its second finger.
  pan->minimumNumberOfTouches = pan->maximumNumberOfTouches = 2;
  screen.touch(kBegan, {100, 200});
  screen.touch(kBegan, {300, 200}, 1);
  screen.touch(kEnded, {300, 200}, 1);
  screen.touch(kEnded, {100, 200});
  screen.pan({100, 200}, {200, 200});
  screen.touch(kBegan, {100, 200});
  screen.touch(kBegan, {300, 200}, 1);
  screen.touch(kMoved, {200, 200});
  screen.touch(kEnded, {200, 200});
  screen.touch(kEnded, {300, 200}, 1);
  EXPECT_THAT(events, ElementsAre("pan", "pan"));
}

TEST_F(InputTest, AButtonIsNotTappedWhenLeftDisabledOrAnimating) {
  screen.pan({50, 120}, {350, 120});
  button->setEnabled(false);
  screen.tap(*button);
  button->setEnabled(true);
  UIView::animate({}, [&] { card->setAlpha(0.5); });
  screen.tap(*button);
  EXPECT_TRUE(events.empty());
  dispatch::RunFor(1);
  card->setTransform(CGAffineTransform::scale(-1, 1));
  screen.tap({380, 120});
  EXPECT_THAT(events, ElementsAre("button"));
}

TEST_F(InputTest, AHandlerMayDestroyTheViews) {
  const auto later = card->guarded([] { FAIL(); });
  card->observe(button->tapped, [this] {
    std::exchange(card, nullptr)->removeFromSuperview();
    button.reset();
  });
  screen.tap({50, 120});
  EXPECT_TRUE(screen.rootView().subviews().empty());
  later();
}

TEST_F(InputTest, AScreenReaderSkipsWhatIsHiddenOrBehindAModalView) {
  button->setTitle("Go");
  auto label = screen.show(MakeView<UILabel>());
  label->setText("Quay");
  EXPECT_THAT(screen.spokenLabels(), ElementsAre("Go", "Quay"));
  card->setAccessibilityViewIsModal(true);
  EXPECT_THAT(screen.spokenLabels(), ElementsAre("Go"));
  card->setHidden(true);
  EXPECT_THAT(screen.spokenLabels(), ElementsAre("Quay"));
}

}  // namespace
