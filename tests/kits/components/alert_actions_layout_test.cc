#include "kits/components/dialogs/alert_actions_layout.h"

#include <absl/strings/str_cat.h>
#include <gmock/gmock.h>

#include "map_framework/components/buttons/button.h"
#include "support/views/test_window.h"

namespace {

using enum FLXContentHorizontalAlignment;

/// A classic button that shows exactly this much, less than a finger's width where it is small.
class SizedButton : public TKVx_FLXButton {
 public:
  explicit SizedButton(CGSize natural) : natural_(natural) {}

 protected:
  CGSize naturalSize(CGSize) const override { return natural_; }

 private:
  CGSize natural_;
};

std::vector<std::shared_ptr<UIButton>> Buttons(std::initializer_list<CGSize> sizes) {
  std::vector<std::shared_ptr<UIButton>> buttons;
  for (const CGSize size : sizes) buttons.push_back(MakeView<SizedButton>(size));
  return buttons;
}

AlertActionsLayout Classic(std::vector<std::shared_ptr<UIButton>> buttons,
                           FLXContentHorizontalAlignment row = kTrailing,
                           FLXContentHorizontalAlignment column = kCenter) {
  return {.buttons = std::move(buttons),
          .classic = true,
          .rightToLeft = false,
          .firstOnTop = false,
          .rowAlignment = row,
          .columnAlignment = column,
          .insets = UIEdgeInsets::all(8),
          .horizontalMargin = 8,
          .verticalMargin = 12};
}

TEST(AlertActionsLayoutTest, ARowOrAColumnIsMeasuredWithItsInsetsMarginsAndLeastHeights) {
  const struct {
    std::vector<CGSize> buttons;
    FLXContentHorizontalAlignment row;
    CGFloat width;
    CGSize size;
    bool vertical;
  } cases[] = {
      {{{60, 36}, {100, 36}}, kTrailing, 280, {16 + 60 + 8 + 100, 48 + 4}, false},
      {{{60, 36}, {100, 36}}, kJustified, 280, {16 + 2 * 100 + 8, 48 + 4}, false},  // Each as wide as the widest.
      {{{60, 36}, {100, 36}}, kTrailing, 184, {184, 52}, false},                    // Exactly as wide: still a row.
      {{{30, 30}}, kTrailing, 280, {46, 48 + 16 - 12}, false},                      // Shrinks by 6 at most.
      {{{60, 48}, {100, 30}}, kTrailing, 150, {116, 8 + 48 + 48 + 12 - 9 + 8 - 9}, true},
      {{{400, 48}}, kTrailing, 280, {280, 64}, true},  // No wider than the room.
  };
  for (const auto& c : cases) {
    std::vector<std::shared_ptr<UIButton>> buttons;
    for (const CGSize size : c.buttons) buttons.push_back(MakeView<SizedButton>(size));
    const auto measured = Classic(buttons, c.row).measure(c.width);
    const std::string trace = absl::StrCat(c.buttons.size(), " buttons at ", c.width);
    EXPECT_EQ(measured.size, c.size) << trace;
    EXPECT_EQ(measured.isVertical, c.vertical) << trace;
  }
}

TEST(AlertActionsLayoutTest, ButtonsGetFramesAFingerCanHitAndJustifiedOnesShowTheirWholeWidth) {
  const auto buttons = Buttons({{30, 30}, {100, 36}});
  const AlertActionsLayout row = Classic(buttons, kCenter);
  row.layOut(280);
  // The row measures what the buttons show, 30 + 8 + 100 between its insets, and is centred on that; the first
  // button's frame is then the least a finger can hit, 48 wide.
  const CGFloat end = (280 + (30 + 8 + 100)) / 2;
  EXPECT_EQ(buttons[0]->frame(), CGRect(end - 48, 2, 48, 48));
  EXPECT_EQ(buttons[1]->frame(), CGRect(end - 48 - 8 - 100, 2, 100, 48));

  const CGSize before = Classic(buttons, kJustified).measure(400).size;
  Classic(buttons, kJustified).layOut(400);
  const CGFloat share = (400 - 16 - 8) / 2.0;
  EXPECT_EQ(buttons[0]->frame().width(), share);
  EXPECT_EQ(static_cast<TKVx_FLXButton&>(*buttons[0]).minimumSize().width, share);
  EXPECT_EQ(Classic(buttons, kJustified).measure(400).size, before) << "measured without the width it was given";

  // In a column: justified buttons fill it; centred ones are kept within it.
  const auto column = Buttons({{60, 48}, {400, 48}});
  Classic(column, kTrailing, kJustified).layOut(280);
  EXPECT_EQ(column[0]->frame(), CGRect(8, 124 - 8 - 48, 264, 48));
  EXPECT_EQ(static_cast<TKVx_FLXButton&>(*column[0]).minimumSize().width, 264);
  const auto wide = Buttons({{60, 48}, {400, 48}});
  Classic(wide, kTrailing, kCenter).layOut(280);
  EXPECT_EQ(wide[1]->frame(), CGRect(8, 8, 264, 48));
}

TEST(AlertActionsLayoutTest, AColumnStartsItsFirstButtonAtTheBottomCloserWhereItShowsLess) {
  // The first button shows 36 of its 48: the space below it shrinks by 6, the one above the last does not.
  const auto buttons = Buttons({{60, 36}, {60, 48}});
  const AlertActionsLayout column = Classic(buttons, kTrailing, kLeading);
  const auto measured = column.layOut(100);
  ASSERT_TRUE(measured.isVertical);
  EXPECT_EQ(measured.size.height, 8 - 6 + 48 + 12 - 6 + 48 + 8);
  EXPECT_EQ(buttons[0]->frame(), CGRect(8, measured.size.height - 2 - 48, 60, 48));
  EXPECT_EQ(buttons[1]->frame(), CGRect(8, 8, 60, 48));
}

}  // namespace
