#include "kits/navcontroller/resources/dialog_resources.h"

#include <array>

#include "platform/location/device.h"
#include "platform/views/scenes/application.h"
#include "platform/views/window.h"
#include "support/views/test_window.h"

namespace {

using DialogResourcesTest = PlatformTest;

TEST_F(DialogResourcesTest, HasTheTenTextsAndThePicturesOfEveryPopoverEdge) {
  EXPECT_EQ(XUBDialogResources::dialogCancelString(), "Cancel");
  EXPECT_EQ(XUBDialogResources::dialogAcknowledgeString(), "OK");
  EXPECT_EQ(XUBDialogResources::dialogTryAgainString(), "Try again");
  for (uint32_t id = 0; id < 10; ++id) {
    const std::string text = XUBDialogResources::dialogStringForId(static_cast<XUBDialogStringId>(id));
    EXPECT_FALSE(text.empty() || text.starts_with("Vorbelkit")) << id;
  }
  EXPECT_EQ(XUBDialogResources::dialogStringForId(static_cast<XUBDialogStringId>(10)), "");

  for (int32_t edge = 0; edge < 8; ++edge) {
    EXPECT_TRUE(XUBDialogResources::dialogPopoverImageForEdge(edge)) << edge;
    EXPECT_EQ(static_cast<bool>(XUBDialogResources::dialogPopoverArrowImageForEdge(edge)), edge % 2 == 1) << edge;
  }
  EXPECT_FALSE(XUBDialogResources::dialogPopoverImageForEdge(8));
  EXPECT_FALSE(XUBDialogResources::dialogPopoverArrowImageForEdge(8));
  EXPECT_EQ(XUBDialogResources::dialogPopoverArrowImageForEdge(1).size(), CGSize(20, 10));
  EXPECT_TRUE(XUBDialogResources::dialogErrorImage());
}

TEST_F(DialogResourcesTest, DrawsEveryActionIcon) {
  for (const auto icon :
       {&XUBDialogResources::dialogAddPhotoIconImage, &XUBDialogResources::dialogAddFromLibraryIconImage,
        &XUBDialogResources::dialogCopyLinkIconImage, &XUBDialogResources::dialogYelkImage,
        &XUBDialogResources::dialogMessageImage, &XUBDialogResources::dialogOpenWebImage,
        &XUBDialogResources::dialogPrintImage, &XUBDialogResources::dialogReportAProblemIconImage,
        &XUBDialogResources::dialogSendFeedbackIconImage, &XUBDialogResources::dialogShareIconImage,
        &XUBDialogResources::dialogCancelIconImage, &XUBDialogResources::dialogDoneIconImage,
        &XUBDialogResources::dialogEditIconImage, &XUBDialogResources::dialogDeleteIconImage,
        &XUBDialogResources::dialogEmailIconImage, &XUBDialogResources::dialogLearnMoreImage}) {
    EXPECT_EQ(icon().size(), CGSize(24, 24));
  }
  // Two icons point the other way right to left; the rest stay as they are.
  const auto orientations = [] {
    return std::array{XUBDialogResources::dialogMessageImage().imageOrientation(),
                      XUBDialogResources::dialogSendFeedbackIconImage().imageOrientation(),
                      XUBDialogResources::dialogShareIconImage().imageOrientation()};
  };
  using Orientation = UIImageOrientation;
  EXPECT_EQ(orientations(), (std::array{Orientation::kUp, Orientation::kUp, Orientation::kUp}));
  UIScreen::main().setTraits({.layoutDirection = UITraitLayoutDirection::kRightToLeft});
  EXPECT_EQ(orientations(), (std::array{Orientation::kUpMirrored, Orientation::kUpMirrored, Orientation::kUp}));
  UIScreen::main().setTraits({});

  // Not in the kit's own icons, but in the application's.
  EXPECT_FALSE(XUBDialogResources::dialogImageWithIconName("no_such_icon"));
  EXPECT_TRUE(XUBDialogResources::dialogImageWithIconName("nav_bar_shadow"));
}

TEST_F(DialogResourcesTest, MeasuresTextWithinItsRoom) {
  const UIFont font = UIFont::systemFontOfSize(14);
  const std::string text = "A message that needs more than one line of this width";
  const CGSize size = TKVx_XUBSizeOfStringConstrainedToSize(text, font, NSLineBreakMode::kWordWrapping, {100, 1000});
  EXPECT_LE(size.width, 100);
  EXPECT_GT(size.height, font.lineHeight() * 2);
  EXPECT_LE(TKVx_XUBSizeOfStringConstrainedToSize(text, font, NSLineBreakMode::kWordWrapping, {100, 20}).height, 20);
  EXPECT_EQ(TKVx_XUBSizeOfStringConstrainedToSize("", font, NSLineBreakMode::kWordWrapping, {100, 20}), CGSize());
}

TEST_F(DialogResourcesTest, CoversTheKeyWindowOrTheScreenAsTheDeviceIsHeld) {
  UIDevice& device = *UIDevice::currentDevice();
  const CGSize screen = UIScreen::main().bounds().size;
  for (const auto& [orientation, exchanged] : {std::pair{CLDeviceOrientation::kLandscapeLeft, true},
                                               {CLDeviceOrientation::kLandscapeRight, true},
                                               {CLDeviceOrientation::kFaceUp, false},
                                               {CLDeviceOrientation::kPortrait, false}}) {
    device.setOrientation(orientation);
    EXPECT_EQ(WindowFrameToCoverKeyWindowOrScreen().size, exchanged ? CGSize(screen.height, screen.width) : screen);
  }
  TestWindow window;
  window.window().setFrame({0, 0, 300, 400});
  EXPECT_EQ(WindowFrameToCoverKeyWindowOrScreen(), CGRect(0, 0, 300, 400));
  // The application delegate's window comes before the key window.
  const auto host = MakeView<UIWindow>(CGRect(0, 0, 200, 100));
  UIApplication::shared().setDelegateWindow(host);
  EXPECT_EQ(WindowFrameToCoverKeyWindowOrScreen(), CGRect(0, 0, 200, 100));
}

TEST_F(DialogResourcesTest, BlendsAndFadesImages) {
  const UIImage square = RenderImage({10, 10}, 2, [](CGContext& context) {
    context.setFillColor(UIColor::blackColor());
    context.fillRect({0, 0, 5, 10});
  });
  const UIImage faded = TKVx_xub_imageByApplyingAlpha(0.5, square);
  EXPECT_EQ(faded.size(), square.size());
  EXPECT_EQ(faded.scale(), 2);
  EXPECT_NEAR(faded.bitmap()->alphaAt(2, 2), 128, 1);

  // A copy of an image that turns round for right-to-left layout does so too, and only there.
  const UIImage flipping = TKVx_xub_imageByApplyingAlpha(0.5, square.imageFlippedForRightToLeftLayoutDirection());
  EXPECT_TRUE(flipping.flipsForRightToLeftLayoutDirection());
  EXPECT_EQ(flipping.imageOrientation(), UIImageOrientation::kUp);

  const UIImage capped = square.resizableImageWithCapInsets({0, 0, 0, 3});
  const UIImage red = TKVx_xub_imageWithBlendMode(capped, CGBlendMode::kNormal, UIColor::redColor());
  EXPECT_EQ(red.capInsets(), UIEdgeInsets(0, 0, 0, 3));
  EXPECT_EQ(red.bitmap()->argbAt(2, 2), 0xFFFF0000u);
  EXPECT_EQ(red.bitmap()->alphaAt(16, 2), 0);
}

TEST_F(DialogResourcesTest, HasTheDialogFonts) {
  EXPECT_EQ(XUBDialogResources::dialogTitleFont(), UIFont::systemFontOfSize(20, UIFontWeight::kMedium));
  EXPECT_EQ(XUBDialogResources::dialogSubtitleFont(), UIFont::systemFontOfSize(14));
  EXPECT_EQ(XUBDialogResources::dialogButtonFont(), UIFont::systemFontOfSize(16));
}

TEST_F(DialogResourcesTest, FindsTheViewInAWindowAndTheControllerThatSpeaksForTheStatusBar) {
  TestWindow screen;
  const auto outer = screen.show(MakeView());
  const auto inner = MakeView();
  outer->addSubview(inner);
  const auto loose = MakeView();
  loose->addSubview(MakeView());
  EXPECT_EQ(TKVx_xub_rootView(*inner), &screen.rootView());
  EXPECT_EQ(TKVx_xub_rootView(screen.rootView()), &screen.rootView());
  EXPECT_EQ(TKVx_xub_rootView(*loose->subviews().front()), nullptr);
  EXPECT_EQ(TKVx_xub_rootView(*loose), nullptr);

  struct Speaker : UIViewController {
    UIViewController* child = nullptr;
    bool forStyle = true;
    UIViewController* childViewControllerForStatusBarStyle() const override { return forStyle ? child : nullptr; }
    UIViewController* childViewControllerForStatusBarHidden() const override { return forStyle ? nullptr : child; }
  };
  const auto top = MakeController<Speaker>();
  const auto middle = MakeController<Speaker>();
  const auto bottom = MakeController<Speaker>();
  top->child = middle.get();
  middle->child = bottom.get();
  EXPECT_EQ(&TKVx_xub_deepestChildViewControllerForStatusBarStyle(*top), bottom.get());
  EXPECT_EQ(&TKVx_xub_deepestChildViewControllerForStatusBarHidden(*top), top.get());
  middle->forStyle = false;
  EXPECT_EQ(&TKVx_xub_deepestChildViewControllerForStatusBarStyle(*top), middle.get());
  top->forStyle = false;
  EXPECT_EQ(&TKVx_xub_deepestChildViewControllerForStatusBarHidden(*top), bottom.get());
}

}  // namespace
