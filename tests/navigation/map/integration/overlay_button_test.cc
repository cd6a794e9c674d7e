#include "navigation/map/integration/overlay_button.h"

#include <gmock/gmock.h>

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

}  // namespace
