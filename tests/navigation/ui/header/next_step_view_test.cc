#include "navigation/ui/header/next_step_view.h"

#include <gmock/gmock.h>

#include "kits/tokens/design_system.h"
#include "platform/graphics/context.h"
#include "support/views/test_window.h"

namespace {

using ThenStrip = ViewTest;

/// The texts and the picture, left to right on screen, with "#" for the picture.
std::string Row(const TKVx_NextStepView& strip) {
  std::vector<std::shared_ptr<UIView>> parts = strip.subviews();
  std::ranges::sort(parts, {}, [](const auto& part) { return part->frame().minX(); });
  std::string row;
  for (const auto& part : parts) {
    const auto* label = dynamic_cast<const UILabel*>(part.get());
    row += label ? "[" + label->text() + "]" : "#";
  }
  return row;
}

TEST_F(ThenStrip, CentresThePhraseAndPutsTheIconAtItsPlaceholder) {
  const UIImage icon = RenderImage({24, 24}, 2, [](CGContext& context) { context.fillRect({0, 0, 24, 24}); });
  const struct {
    TextAroundPlaceholder phrase;
    bool rightToLeft;
    const char* row;
  } cases[] = {{{"Then ", ""}, false, "[Then ]#"},
               {{"", " next"}, false, "#[ next]"},
               {{"After ", " comes"}, false, "[After ]#[ comes]"},
               {{"After ", " comes"}, true, "[ comes]#[After ]"}};
  for (const auto& [phrase, rightToLeft, row] : cases) {
    screen.setRightToLeft(rightToLeft);
    const auto strip = MakeView<TKVx_NextStepView>(phrase, /*navKV8Enabled=*/false);
    strip->setActionImage(icon);
    CGFloat width = 4 + 32, height = 24;
    for (const auto& part : strip->subviews()) {
      width += std::ceil(part->bounds().width());
      height = std::max(height, std::ceil(part->bounds().height()));
    }
    const CGSize size = strip->sizeThatFits({});
    EXPECT_EQ(size, (CGSize{width, height + 32})) << row;

    screen.show(strip, {{}, size});
    EXPECT_EQ(Row(*strip), row);
    CGRect parts = strip->subviews().front()->frame();
    for (const auto& part : strip->subviews()) parts = parts.unionWith(part->frame());
    // Centred in all but the 4 points at the screen's edge and under the banner, and 2 points lower for them.
    const CGFloat leading = rightToLeft ? size.width - parts.maxX() : parts.minX();
    const CGFloat trailing = rightToLeft ? parts.minX() : size.width - parts.maxX();
    EXPECT_NEAR(leading - 4, trailing, 1) << row;
    EXPECT_NEAR(parts.midY(), size.height / 2 + 2, 1) << row;
    strip->removeFromSuperview();
  }
}

TEST_F(ThenStrip, FadesOnlyItsBackgroundAndHidesWhatLiesUnderTheBanner) {
  const auto strip =
      screen.show(MakeView<TKVx_NextStepView>(TextAroundPlaceholder{"Then ", ""}, false), {0, 0, 100, 52});
  strip->setBackgroundColor(UIColor::redColor());
  strip->setBackgroundAlpha(0.5);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(strip->backgroundColor(), UIColor::redColor().withAlphaComponent(0.5));
  EXPECT_EQ(strip->rawBackgroundColor(), UIColor::redColor());
  ASSERT_TRUE(strip->layer().mask());
  EXPECT_EQ(strip->layer().mask()->frame(), CGRect(0, 4, 100, 48));

  strip->setBackgroundAlpha(1.5);
  screen.window().layoutIfNeeded();
  EXPECT_TRUE(strip->layer().mask()) << "only a background drawn as it is needs no mask";

  strip->setBackgroundAlpha(1);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(strip->backgroundColor(), UIColor::redColor());
  EXPECT_FALSE(strip->layer().mask());

  strip->setLabelsTextColor(UIColor::blueColor());
  strip->setLabelsTextColor({});
  strip->setLabelsFont({});
  const auto label = FindViews<UILabel>(*strip).front();
  EXPECT_EQ(label->textColor(), UIColor::whiteColor());
  EXPECT_EQ(label->font(), TKVx_InjectWEFFont()->headlineMedium());
}

}  // namespace
