#include "kits/navcontroller/dialogs/dialog_action.h"

#include "kits/navcontroller/resources/dialog_resources.h"
#include "platform/graphics/context.h"
#include "platform/views/controls/label.h"
#include "support/views/test_window.h"

namespace {

using DialogActionTest = ViewTest;

UIImage Icon() {
  CGContext context({24, 24});
  context.setFillColor(UIColor::redColor());
  context.fillPath(CGPath::withRect({0, 0, 24, 24}));
  return context.makeImage();
}

TEST_F(DialogActionTest, ASingleLineButtonIsHeldToItsLeastWidthAndHeight) {
  const auto button = MakeView<TKVx_XUBDialogActionFLXButton>();
  button->setTitle("OK");
  button->setContentEdgeInsets({8, 16, 8, 16});
  const CGSize natural = button->sizeThatFits({390, 0});
  button->setMinimumWidth(200);
  button->setMinimumContentHeight(60);
  EXPECT_EQ(button->sizeThatFits({390, 0}), (CGSize{200, 76}));
  button->setMinimumWidth(1);
  button->setMinimumContentHeight(1);
  EXPECT_EQ(button->sizeThatFits({390, 0}), natural);
}

/// A dialog's own kind of action button, which lays itself out.
class OwnActionButton : public TKVx_XUBDialogActionFLXButton {
 public:
  using TKVx_XUBDialogActionFLXButton::TKVx_XUBDialogActionFLXButton;
};

TEST_F(DialogActionTest, AMultiLineTitleSitsBesideTheIconAndOnlyThisClassMirrorsIt) {
  screen.setRightToLeft(true);
  const auto make = [&](std::shared_ptr<TKVx_XUBDialogActionFLXButton> button, bool icon) {
    button->setTitle("Continue without the voice guidance for the rest of the way");
    button->titleLabel()->setNumberOfLines(0);
    button->setContentEdgeInsets({8, 16, 8, 16});
    button->setTitleEdgeInsets({0, 12, 0, 4});
    button->titleLabel()->setTextAlignment(NSTextAlignment::kLeft);
    if (icon) button->setImage(Icon());
    screen.show(button, {0, 0, 300, button->sizeThatFits({300, 0}).height});
    button->layoutIfNeeded();
    return button;
  };
  const auto plain = make(MakeView<TKVx_XUBDialogActionFLXButton>(), false);
  EXPECT_EQ(plain->titleLabel()->frame().maxX(), 300 - 16 - 12);             // Mirrored: from the right.
  EXPECT_EQ(plain->titleLabel()->textAlignment(), NSTextAlignment::kRight);  // Its left alignment turns round.
  EXPECT_GT(plain->titleLabel()->frame().height(), plain->titleLabel()->font().lineHeight() * 1.5);

  const auto own = make(MakeView<OwnActionButton>(), true);
  EXPECT_EQ(own->imageView()->frame().minX(), 16);  // Not mirrored.
  // The title's area begins where the icon ends, measured from the content's own left edge.
  EXPECT_EQ(own->titleLabel()->frame().minX(), 16 + (16 + 24) + 12);
  EXPECT_EQ(own->imageView()->frame().midY(), std::floor((own->bounds().height() - 24) / 2) + 12);
}

TEST_F(DialogActionTest, MeasuresItsContentAndPlacesItOnlyWhenAsked) {
  const auto button = MakeView<TKVx_XUBDialogActionFLXButton>();
  button->setTitle("Continue without the voice guidance for the rest of the way");
  button->titleLabel()->setNumberOfLines(0);
  button->setContentEdgeInsets({8, 16, 8, 16});
  button->titleLabel()->setFrame({1, 2, 3, 4});
  const CGSize measured = button->sizeOfContentsWithSize({200, 0}, /*shouldLayout=*/false);
  EXPECT_EQ(measured, button->sizeThatFits({200, 0}));
  EXPECT_EQ(button->titleLabel()->frame(), CGRect(1, 2, 3, 4));
  EXPECT_EQ(button->sizeOfContentsWithSize({200, 0}, /*shouldLayout=*/true), measured);
  const CGRect title = button->titleLabel()->frame();
  EXPECT_EQ(title.minX(), 16);
  EXPECT_EQ(title.size, button->titleSizeWithWidth(200 - 32));
  EXPECT_EQ(title.minY(), std::floor((measured.height - title.height()) / 2));
}

TEST_F(DialogActionTest, AnActionButtonTakesTouchesAloneAndInksInLightGrey) {
  const auto button = MakeView<TKVx_XUBDialogActionFLXButton>();
  EXPECT_TRUE(button->isExclusiveTouch());
  EXPECT_FALSE(button->backgroundColor());
  EXPECT_EQ(button->inkColor(), UIColor(224 / 255.0, 224 / 255.0, 224 / 255.0, 0.25));
}

TEST_F(DialogActionTest, AMultiLineButtonIsAsLargeAsItsIconAndTitleWithAllTheirInsets) {
  // Content insets 8/16, an icon of 24 with insets 2, 3, 4, 5 and title insets 12 and 4 at the sides: in 300 points
  // the title area starts 16 + 32 past the content's left edge and the title is measured 300 - 32 - 48 - 16 wide.
  // Asked with no height, as a line measures, the title still starts below the top inset.
  for (const std::string title : {"Go on", "Continue without the voice guidance for the rest of the way"}) {
    const auto button = MakeView<TKVx_XUBDialogActionFLXButton>();
    button->setTitle(title);
    button->titleLabel()->setNumberOfLines(0);
    button->setContentEdgeInsets({8, 16, 8, 16});
    button->setImageEdgeInsets({2, 3, 4, 5});
    button->setTitleEdgeInsets({0, 12, 0, 4});
    button->setImage(Icon());
    const CGSize text = button->titleSizeWithWidth(204);
    const CGSize size = button->sizeOfContentsWithSize({300, 0}, /*shouldLayout=*/true);
    EXPECT_EQ(size, CGSize(96 + text.width, std::max<CGFloat>(30, text.height) + 16)) << title;
    EXPECT_EQ(button->imageView()->frame(), CGRect(19, std::floor((size.height - 24) / 2), 24, 24)) << title;
    EXPECT_EQ(button->titleLabel()->frame(), CGRect({76, std::floor((size.height - text.height) / 2)}, text)) << title;
  }
}

TEST_F(DialogActionTest, AOneLineTitleIsCutToItsWidthOnlyWhenItTruncates) {
  const auto button = MakeView<TKVx_XUBDialogActionFLXButton>();
  button->setTitle("Continue without the voice guidance");
  button->titleLabel()->setNumberOfLines(1);
  button->titleLabel()->setLineBreakMode(NSLineBreakMode::kTruncatingTail);
  EXPECT_EQ(button->titleSizeWithWidth(50).width, 50);
  button->titleLabel()->setLineBreakMode(NSLineBreakMode::kClipping);
  EXPECT_GT(button->titleSizeWithWidth(50).width, 100);
  EXPECT_LT(button->titleSizeWithWidth(50).height, 1.5 * button->titleLabel()->font().lineHeight());
}

TEST_F(DialogActionTest, ACheckboxTakesTouchesOverAtLeastFortyEightPoints) {
  const struct {
    CGFloat height, reach;
  } cases[] = {{30, 9}, {48, 0}, {60, 0}};
  for (const auto& c : cases) {
    const auto checkbox = MakeView<TKVx_XUBCheckboxButton>(CGRect(0, 0, 100, c.height));
    EXPECT_TRUE(checkbox->pointInside({50, -c.reach})) << c.height;
    EXPECT_FALSE(checkbox->pointInside({50, -c.reach - 0.5})) << c.height;
    EXPECT_TRUE(checkbox->pointInside({50, c.height + c.reach - 0.5})) << c.height;
    EXPECT_FALSE(checkbox->pointInside({50, c.height + c.reach + 0.5})) << c.height;
  }
}

TEST_F(DialogActionTest, AWrappingCheckboxIsAsLargeAsItsTextAndAnActionButtonMeasuresItselfInLines) {
  const auto checkbox = MakeView<TKVx_XUBCheckboxButton>();
  checkbox->setTitle("Do not show this warning again on this device");
  const CGSize oneLine = checkbox->sizeThatFits({120, 0});
  checkbox->titleLabel()->setNumberOfLines(0);
  EXPECT_EQ(checkbox->sizeThatFits({120, 0}), oneLine);  // It has to wrap by words or characters as well.
  checkbox->titleLabel()->setLineBreakMode(NSLineBreakMode::kWordWrapping);
  const CGSize wrapped = checkbox->sizeThatFits({120, 0});
  EXPECT_EQ(wrapped,
            TKVx_XUBSizeOfStringConstrainedToSize(checkbox->titleLabel()->text(), checkbox->titleLabel()->font(),
                                                  NSLineBreakMode::kWordWrapping, {120, kCGFloatMax}));
  EXPECT_LE(wrapped.width, 120);
  EXPECT_GT(wrapped.height, oneLine.height);
  checkbox->titleLabel()->setNumberOfLines(1);  // Held to one line, it measures as any button.
  EXPECT_EQ(checkbox->sizeThatFits({120, 0}), checkbox->UIButton::sizeThatFits({120, 0}));
  checkbox->titleLabel()->setNumberOfLines(0);
  checkbox->titleLabel()->setLineBreakMode(NSLineBreakMode::kCharWrapping);
  EXPECT_EQ(checkbox->sizeThatFits({120, 0}),
            TKVx_XUBSizeOfStringConstrainedToSize(checkbox->titleLabel()->text(), checkbox->titleLabel()->font(),
                                                  NSLineBreakMode::kCharWrapping, {120, kCGFloatMax}));

  // In a multi-line view the action button's own measure counts, and with it its least width.
  const auto button = MakeView<TKVx_XUBDialogActionFLXButton>();
  button->setTitle("Go");
  button->titleLabel()->setNumberOfLines(0);
  button->setMinimumWidth(150);
  const auto lines = MakeView<TKVx_XUBMultiLineView>();
  lines->addSubview(button);
  lines->setEdgeInsets({});
  lines->setLines({TKVx_XUBMultiLineView::Line{button}});
  EXPECT_EQ(lines->sizeThatFits({300, 0}).width, 150);
}

TEST_F(DialogActionTest, AContentViewLaysEverySubviewOverItselfAndIsAsLargeAsTheFirst) {
  const auto content = MakeView<TKVx_XUBDialogContentView>(CGRect(0, 0, 280, 120));
  EXPECT_EQ(content->sizeThatFits({280, 0}), content->UIView::sizeThatFits({280, 0}));
  const auto first = MakeView<UILabel>();
  const auto second = MakeView();
  first->setText("Drive carefully");
  content->addSubview(first);
  content->addSubview(second);
  content->layoutIfNeeded();
  EXPECT_EQ(first->frame(), content->bounds());
  EXPECT_EQ(second->frame(), content->bounds());
  EXPECT_EQ(content->sizeThatFits({280, 0}), first->sizeThatFits({280, 0}));
}

}  // namespace
