#include "kits/navcontroller/resources/dialog_resources.h"

#include <array>

#include "map_framework/components/support/icons.h"
#include "platform/graphics/bitmap.h"
#include "platform/location/device.h"
#include "platform/views/scenes/application.h"
#include "platform/views/window.h"
#include "support/views/test_window.h"

namespace {

using DialogResourcesTest = PlatformTest;
using Resources = XUBDialogResources;

// Whether two images show the same pixels at the same size.
testing::AssertionResult SamePicture(const UIImage& shown, const UIImage& expected) {
  if (!shown || !expected) return testing::AssertionFailure() << "an image is missing";
  const Bitmap& a = *shown.bitmap();
  const Bitmap& b = *expected.bitmap();
  if (shown.size() != expected.size() || a.width() != b.width() || a.height() != b.height()) {
    return testing::AssertionFailure() << "sizes differ";
  }
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.argbAt(x, y) != b.argbAt(x, y)) return testing::AssertionFailure() << "pixel " << x << ", " << y;
    }
  }
  return testing::AssertionSuccess();
}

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

TEST_F(DialogResourcesTest, EachTextAndEdgePictureIsTheOneItsNameSays) {
  const std::pair<std::string (*)(), const char*> texts[] = {
      {&Resources::dialogCancelString, "Cancel"},
      {&Resources::dialogDismissModalViewVoiceOverMessage, "Close dialog"},
      {&Resources::dialogDismissPopupVoiceOverMessage, "Close pop-up"},
      {&Resources::dialogAccessibilityAlertString, "Alert"},
      {&Resources::dialogDismissModalViewVoiceOverHint, "Double-tap to close the dialog"},
      {&Resources::dialogTryAgainString, "Try again"},
      {&Resources::dialogDismissPopupVoiceOverHint, "Double-tap to close the pop-up"},
      {&Resources::dialogDismissAlertVoiceOverHint, "Double-tap to close the alert"},
      {&Resources::dialogAcknowledgeString, "OK"},
      {&Resources::dialogDismissAlertVoiceOverMessage, "Close alert"},
  };
  for (const auto& [text, expected] : texts) EXPECT_EQ(text(), expected);

  const std::array<std::pair<const char*, const char*>, 8> edges = {{{"corner_top_left", nullptr},
                                                                     {"top", "arrow_top"},
                                                                     {"corner_top_right", nullptr},
                                                                     {"right", "arrow_right"},
                                                                     {"corner_bottom_right", nullptr},
                                                                     {"bottom", "arrow_bottom"},
                                                                     {"corner_bottom_left", nullptr},
                                                                     {"left", "arrow_left"}}};
  for (int32_t edge = 0; edge < 8; ++edge) {
    const auto& [picture, arrow] = edges[edge];
    EXPECT_TRUE(
        SamePicture(Resources::dialogPopoverImageForEdge(edge), Resources::dialogImageWithResourceName(picture)))
        << edge;
    if (arrow) {
      EXPECT_TRUE(
          SamePicture(Resources::dialogPopoverArrowImageForEdge(edge), Resources::dialogImageWithResourceName(arrow)))
          << edge;
    }
  }
  EXPECT_TRUE(
      SamePicture(Resources::dialogErrorImage(), Resources::dialogImageWithResourceName("ic_report_problem_red")));
}

TEST_F(DialogResourcesTest, EachActionIconIsTheOneItsNameSays) {
  const std::pair<UIImage (*)(), const char*> named[] = {
      {&Resources::dialogAddPhotoIconImage, "system_icons/photo_camera"},
      {&Resources::dialogAddFromLibraryIconImage, "system_icons/photo_library"},
      {&Resources::dialogCopyLinkIconImage, "system_icons/link"},
      {&Resources::dialogYelkImage, "system_icons/post_yelk"},
      {&Resources::dialogMessageImage, "system_icons/message"},
      {&Resources::dialogOpenWebImage, "system_icons/open_in_browser"},
      {&Resources::dialogPrintImage, "system_icons/print"},
      {&Resources::dialogReportAProblemIconImage, "system_icons/report_problem"},
      {&Resources::dialogSendFeedbackIconImage, "system_icons/comment"},
      {&Resources::dialogShareIconImage, "system_icons/ios_share"},
  };
  for (const auto& [icon, name] : named)
    EXPECT_TRUE(SamePicture(icon(), Resources::dialogImageWithIconName(name))) << name;
  const std::pair<UIImage (*)(), HWQIconType> drawn[] = {
      {&Resources::dialogCancelIconImage, HWQIconType::kClose},
      {&Resources::dialogDismissIconImage, HWQIconType::kClose},
      {&Resources::dialogDoneIconImage, HWQIconType::kCheck},
      {&Resources::dialogEditIconImage, HWQIconType::kEdit},
      {&Resources::dialogDeleteIconImage, HWQIconType::kDelete},
      {&Resources::dialogEmailIconImage, HWQIconType::kEmail},
      {&Resources::dialogLearnMoreImage, HWQIconType::kInfo},
  };
  for (const auto& [icon, type] : drawn) {
    EXPECT_TRUE(SamePicture(icon(), TKVx_HWQIcon::imageWithType(type, UIColor::blackColor())))
        << static_cast<int>(type);
  }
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
  EXPECT_EQ(red.scale(), UIScreen::main().scale());
  // The blend mode is the one asked for: red multiplied into black stays black.
  EXPECT_EQ(TKVx_xub_imageWithBlendMode(square, CGBlendMode::kMultiply, UIColor::redColor()).bitmap()->argbAt(2, 2),
            0xFF000000u);
  // A faded copy keeps the way the original is turned.
  const UIImage turned(square.bitmap(), 2, UIImageOrientation::kDown);
  EXPECT_EQ(TKVx_xub_imageByApplyingAlpha(0.5, turned).imageOrientation(), UIImageOrientation::kDown);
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
