#include "navigation/map/integration/overlay_button.h"

#include <gmock/gmock.h>

#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "platform/dispatch/run_loop.h"
#include "support/views/test_window.h"

namespace {

using OverlayButton = ViewTest;

TEST_F(OverlayButton, MakesRoomForAnIconAheadOfTheTitle) {
  const auto button = MakeView<TKVNOverlayButton>();
  const auto icon = MakeView<UIView>(CGRect(0, 0, 24, 24));
  button->setTitle("Recenter");
  button->setIconView(icon);
  button->sizeToFit();
  screen.show(button);
  const CGRect title = button->titleLabel()->frame();
  EXPECT_NEAR(title.minX() - icon->frame().maxX(), 8, 1);
  EXPECT_DOUBLE_EQ(icon->frame().midY(), title.midY());
  EXPECT_EQ(button->intrinsicContentSize().height, 48);
  EXPECT_EQ(button->sizeThatFits({100, 30}).height, 48);
  EXPECT_EQ(button->sizeThatFits({100, 60}).height, 60);
}

TEST_F(OverlayButton, SizesTheIconKeepsItInsideTheInsetsAndLetsAReplacedOneGo) {
  const auto button = MakeView<TKVNOverlayButton>();
  const auto first = MakeView<UIView>(CGRect(0, 0, 24, 24));
  const auto second = MakeView<UILabel>();
  second->setText("Go");
  button->setTitle("Recenter");
  button->setContentEdgeInsets({.top = 0, .left = 16, .bottom = 0, .right = 16});
  button->setIconView(first);
  button->setIconView(second);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_GT(second->bounds().width(), 0);  // Sized to its text.
  button->sizeToFit();
  screen.show(button);
  EXPECT_NEAR(second->frame().minX(), 16, 1);
  const CGFloat titleAfterIcon = button->titleLabel()->frame().minX();
  EXPECT_NEAR(titleAfterIcon - second->frame().maxX(), 8, 1);

  button->setIconView(nullptr);
  EXPECT_EQ(second->superview(), nullptr);
  button->layoutIfNeeded();
  EXPECT_LT(button->titleLabel()->frame().minX(), titleAfterIcon - second->bounds().width() / 2);  // Room given back.
}

TEST_F(OverlayButton, IsAWhiteButtonRaisedOffTheMapWithABlueTitle) {
  const auto ground = screen.show(MakeView<UIView>(), {0, 0, 300, 200});
  ground->setBackgroundColor(UIColor::fromRGB(0x808080));
  const auto button = MakeView<TKVNOverlayButton>();
  button->setTitle("Recenter");
  button->sizeToFit();
  button->setFrame({{40, 40}, button->bounds().size});
  ground->addSubview(button);
  screen.window().layoutIfNeeded();
  const CGRect frame = screen.frameOf(*button);
  EXPECT_EQ(screen.pixel({frame.midX(), frame.minY() + 4}), 0xFFFFFFFF);
  EXPECT_NE(screen.pixel({frame.midX(), frame.maxY() + 1}), 0xFF808080);  // Its shadow.
  const uint32_t blue = TKVx_DRUXNonDynamicPalette::sharedInstance().blue600().components().argb();
  const CGRect title = screen.frameOf(*button->titleLabel());
  bool blueText = false;
  for (CGFloat x = title.minX(); x < title.maxX() && !blueText; ++x) {
    for (CGFloat y = title.minY(); y < title.maxY() && !blueText; ++y) blueText = screen.pixel({x, y}) == blue;
  }
  EXPECT_TRUE(blueText);
  EXPECT_EQ(button->titleLabel()->font(), TKVx_InjectWEFFont()->headlineSmall());

  const uint32_t restingShadow = screen.pixel({frame.midX(), frame.maxY() + 3});
  screen.touch(UITouchPhase::kBegan, {frame.midX(), frame.minY() + 4});
  dispatch::RunFor(1);
  const uint32_t pressedShadow = screen.pixel({frame.midX(), frame.maxY() + 3});
  EXPECT_LT(pressedShadow & 0xFF, restingShadow & 0xFF);  // Raised higher.
  const ColorComponents ink = TKVx_DRUXNonDynamicPalette::sharedInstance().grey100().components();
  const uint32_t inked = screen.pixel({frame.midX(), frame.minY() + 4});
  EXPECT_NEAR(inked & 0xFF, 255 * (0.75 + 0.25 * ink.blue), 2);
  screen.touch(UITouchPhase::kEnded, {frame.midX(), frame.minY() + 4});
}

}  // namespace
