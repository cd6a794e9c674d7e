#include "kits/navcontroller/resources/dialog_resources.h"

#include <algorithm>
#include <array>

#include "kits/style/images/svg_images.h"
#include "map_framework/components/support/icons.h"
#include "map_framework/components/support/kit_resources.h"
#include "map_framework/components/support/right_to_left.h"
#include "map_framework/components/theming/typography.h"
#include "map_framework/resources/core_resources.h"
#include "platform/graphics/text_layout.h"
#include "platform/location/device.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/scenes/application.h"
#include "platform/views/window.h"

namespace {

constexpr std::array<std::string_view, 10> kVorbelkitDialogsStringTable = {
    "VorbelkitDialogsCancelAction",
    "VorbelkitDialogsDismissModalViewVoiceOverMessage",
    "VorbelkitDialogsDismissPopupVoiceOverMessage",
    "VorbelkitDialogsAccessibilityAlertAnnouncement",
    "VorbelkitDialogsDismissModalViewVoiceOverHint",
    "VorbelkitDialogsTryAgainAction",
    "VorbelkitDialogsDismissPopupVoiceOverHint",
    "VorbelkitDialogsDismissAlertVoiceOverHint",
    "VorbelkitDialogsAcknowledgeAction",
    "VorbelkitDialogsDismissAlertVoiceOverMessage",
};

struct PopoverEdgeImages {
  const char* edge;
  const char* arrow;  // Null for a corner.
};
constexpr std::array<PopoverEdgeImages, 8> kPopoverEdgeImages = {{
    {"corner_top_left", nullptr},
    {"top", "arrow_top"},
    {"corner_top_right", nullptr},
    {"right", "arrow_right"},
    {"corner_bottom_right", nullptr},
    {"bottom", "arrow_bottom"},
    {"corner_bottom_left", nullptr},
    {"left", "arrow_left"},
}};

const PopoverEdgeImages* ImagesForEdge(int32_t edge) {
  return edge >= 0 && edge < static_cast<int32_t>(kPopoverEdgeImages.size()) ? &kPopoverEdgeImages[edge] : nullptr;
}

UIImage BlackIcon(HWQIconType type) { return TKVx_HWQIcon::imageWithType(type, UIColor::blackColor()); }

UIImage MirroredForRightToLeft(const UIImage& image) {
  return TKVx_XUBShouldLayoutForRTL() ? TKVx_XUBFlippedImageForRTL(image) : image;
}

}  // namespace

UIImage XUBDialogResources::dialogImageWithResourceName(std::string_view name) {
  InstallSVGRenderer();
  return TKVx_XUBResources::imageWithResourceName(name, kArrowsBundle);
}

UIImage XUBDialogResources::dialogErrorImage() { return dialogImageWithResourceName("ic_report_problem_red"); }

UIImage XUBDialogResources::dialogPopoverImageForEdge(int32_t edge) {
  const PopoverEdgeImages* images = ImagesForEdge(edge);
  return images ? dialogImageWithResourceName(images->edge) : UIImage();
}

UIImage XUBDialogResources::dialogPopoverArrowImageForEdge(int32_t edge) {
  const PopoverEdgeImages* images = ImagesForEdge(edge);
  return images && images->arrow ? dialogImageWithResourceName(images->arrow) : UIImage();
}

UIFont XUBDialogResources::dialogTitleFont() { return TKVx_FLXTypography::fontLoader().mediumFontOfSize(20); }
UIFont XUBDialogResources::dialogSubtitleFont() { return TKVx_FLXTypography::fontLoader().regularFontOfSize(14); }
UIFont XUBDialogResources::dialogButtonFont() { return TKVx_FLXTypography::fontLoader().regularFontOfSize(16); }

UIImage XUBDialogResources::dialogImageWithIconName(std::string_view name) {
  InstallSVGRenderer();
  for (const char* bundle : {kIconsBundle, kApplicationBundle}) {
    if (UIImage image = TKVx_XUBResources::imageWithResourceName(name, bundle)) return image;
  }
  return {};
}

UIImage XUBDialogResources::dialogAddPhotoIconImage() { return dialogImageWithIconName("system_icons/photo_camera"); }
UIImage XUBDialogResources::dialogAddFromLibraryIconImage() {
  return dialogImageWithIconName("system_icons/photo_library");
}
UIImage XUBDialogResources::dialogCopyLinkIconImage() { return dialogImageWithIconName("system_icons/link"); }
UIImage XUBDialogResources::dialogYelkImage() { return dialogImageWithIconName("system_icons/post_yelk"); }
UIImage XUBDialogResources::dialogMessageImage() {
  return MirroredForRightToLeft(dialogImageWithIconName("system_icons/message"));
}
UIImage XUBDialogResources::dialogOpenWebImage() { return dialogImageWithIconName("system_icons/open_in_browser"); }
UIImage XUBDialogResources::dialogPrintImage() { return dialogImageWithIconName("system_icons/print"); }
UIImage XUBDialogResources::dialogReportAProblemIconImage() {
  return dialogImageWithIconName("system_icons/report_problem");
}
UIImage XUBDialogResources::dialogSendFeedbackIconImage() {
  return MirroredForRightToLeft(dialogImageWithIconName("system_icons/comment"));
}
UIImage XUBDialogResources::dialogShareIconImage() { return dialogImageWithIconName("system_icons/ios_share"); }
UIImage XUBDialogResources::dialogCancelIconImage() { return BlackIcon(HWQIconType::kClose); }
UIImage XUBDialogResources::dialogDismissIconImage() { return BlackIcon(HWQIconType::kClose); }
UIImage XUBDialogResources::dialogDoneIconImage() { return BlackIcon(HWQIconType::kCheck); }
UIImage XUBDialogResources::dialogEditIconImage() { return BlackIcon(HWQIconType::kEdit); }
UIImage XUBDialogResources::dialogDeleteIconImage() { return BlackIcon(HWQIconType::kDelete); }
UIImage XUBDialogResources::dialogEmailIconImage() { return BlackIcon(HWQIconType::kEmail); }
UIImage XUBDialogResources::dialogLearnMoreImage() { return BlackIcon(HWQIconType::kInfo); }

std::string XUBDialogResources::dialogStringForId(XUBDialogStringId id) {
  const auto index = static_cast<size_t>(id);
  if (index >= kVorbelkitDialogsStringTable.size()) return {};
  return TKVx_XUBResources::stringForKey(kVorbelkitDialogsStringTable[index], kStringsBundle);
}

UIImage TKVx_xub_imageByApplyingAlpha(CGFloat alpha, const UIImage& image) {
  if (!image) return {};
  const CGSize pixels = {static_cast<CGFloat>(image.bitmap()->width()), static_cast<CGFloat>(image.bitmap()->height())};
  CGContext context(pixels, 1);
  context.setBlendMode(CGBlendMode::kNormal);
  context.setAlpha(alpha);
  context.drawImage(UIImage(image.bitmap()), {{}, pixels});
  UIImage result = UIImage(context.makeCGImage(), image.scale(), image.imageOrientation());
  // The copy takes over the original's flip, so it mirrors wherever the original would, even after the direction
  // changes.
  return image.flipsForRightToLeftLayoutDirection() ? result.imageFlippedForRightToLeftLayoutDirection() : result;
}

UIImage TKVx_xub_imageWithBlendMode(const UIImage& image, CGBlendMode mode, const UIColor& color) {
  if (!image) return {};
  const CGRect rect = {{}, image.size()};
  UIImage result = RenderImage(image.size(), 0, [&](CGContext& context) {
    context.setShouldAntialias(true);
    context.setInterpolationQuality(CGInterpolationQuality::kHigh);
    context.clipToMask(rect, image);
    context.drawImage(image, rect);
    context.setBlendMode(mode);
    context.setFillColor(color);
    context.fillRect(rect);
  });
  const UIEdgeInsets caps = image.capInsets();
  const bool resizable = caps.top > 0 || caps.left > 0 || caps.bottom > 0 || caps.right > 0;
  return resizable ? result.resizableImageWithCapInsets(caps) : result;
}

CGSize TKVx_XUBSizeOfStringConstrainedToSize(std::string_view text, const UIFont& font, NSLineBreakMode mode,
                                             CGSize size) {
  if (text.empty()) return {};
  NSParagraphStyle paragraph;
  paragraph.lineBreakMode = mode;
  const CGSize measured =
      MeasureText(NSAttributedString(std::string(text), {.font = font, .paragraphStyle = paragraph}), size);
  return {std::min(measured.width, size.width), std::min(measured.height, size.height)};
}

CGRect WindowFrameToCoverKeyWindowOrScreen() {
  if (const auto main = UIApplication::shared().delegateWindow()) return main->frame();
  if (const auto key = UIScreen::main().keyWindow()) return key->frame();
  CGRect bounds = UIScreen::main().bounds();
  const CLDeviceOrientation orientation = UIDevice::currentDevice()->orientation();
  if (orientation == CLDeviceOrientation::kLandscapeLeft || orientation == CLDeviceOrientation::kLandscapeRight) {
    bounds.size = {bounds.size.height, bounds.size.width};
  }
  return bounds;
}

UIView* TKVx_xub_rootView(UIView& view) {
  UIView* current = &view;
  while (current->superview()) {
    if (dynamic_cast<UIWindow*>(current->superview())) return current;
    current = current->superview();
  }
  return nullptr;
}

namespace {

UIViewController& DeepestChild(UIViewController& controller, UIViewController* (UIViewController::*child)() const) {
  UIViewController* deepest = &controller;
  while (UIViewController* next = (deepest->*child)()) deepest = next;
  return *deepest;
}

}  // namespace

UIViewController& TKVx_xub_deepestChildViewControllerForStatusBarStyle(UIViewController& controller) {
  return DeepestChild(controller, &UIViewController::childViewControllerForStatusBarStyle);
}

UIViewController& TKVx_xub_deepestChildViewControllerForStatusBarHidden(UIViewController& controller) {
  return DeepestChild(controller, &UIViewController::childViewControllerForStatusBarHidden);
}
