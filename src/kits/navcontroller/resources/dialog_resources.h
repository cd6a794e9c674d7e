#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/attributed_string.h"
#include "platform/graphics/context.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"

class UIView;
class UIViewController;

/// The texts of the dialogs, by number.
enum class XUBDialogStringId : uint32_t {
  kCancelAction = 0,
  kDismissModalViewVoiceOverMessage = 1,
  kDismissPopupVoiceOverMessage = 2,
  kAccessibilityAlertAnnouncement = 3,
  kDismissModalViewVoiceOverHint = 4,
  kTryAgainAction = 5,
  kDismissPopupVoiceOverHint = 6,
  kDismissAlertVoiceOverHint = 7,
  kAcknowledgeAction = 8,
  kDismissAlertVoiceOverMessage = 9,
};

/// The resources of the kit's dialogs: the texts, popover pictures, fonts and action icons that the kit's shared
/// resources give its dialogs.
struct XUBDialogResources {
  static constexpr char kArrowsBundle[] = "VorbelkitDialogsArrows.bundle";
  static constexpr char kStringsBundle[] = "VorbelkitDialogsStrings.bundle";
  /// Where the named action icons are looked for first, and then.
  static constexpr char kIconsBundle[] = "VorbelkitDialogs.bundle";
  static constexpr char kApplicationBundle[] = "AppResources.bundle";

  // Pictures of the arrows bundle. Edges are numbered clockwise from the top-left corner (0) to the left edge (7).
  static UIImage dialogImageWithResourceName(std::string_view name);
  static UIImage dialogErrorImage();
  /// No image for a value outside 0 to 7.
  static UIImage dialogPopoverImageForEdge(int32_t edge);
  /// Only the four edges have arrows.
  static UIImage dialogPopoverArrowImageForEdge(int32_t edge);

  static UIFont dialogTitleFont();
  static UIFont dialogSubtitleFont();
  static UIFont dialogButtonFont();

  /// From the icons bundle, else the application's; no image when neither has it.
  static UIImage dialogImageWithIconName(std::string_view name);
  static UIImage dialogAddPhotoIconImage();
  static UIImage dialogAddFromLibraryIconImage();
  static UIImage dialogCopyLinkIconImage();
  static UIImage dialogYelkImage();
  /// Mirrored for right-to-left layout.
  static UIImage dialogMessageImage();
  static UIImage dialogOpenWebImage();
  static UIImage dialogPrintImage();
  static UIImage dialogReportAProblemIconImage();
  /// Mirrored for right-to-left layout.
  static UIImage dialogSendFeedbackIconImage();
  static UIImage dialogShareIconImage();
  static UIImage dialogCancelIconImage();
  static UIImage dialogDismissIconImage();
  static UIImage dialogDoneIconImage();
  static UIImage dialogEditIconImage();
  static UIImage dialogDeleteIconImage();
  static UIImage dialogEmailIconImage();
  static UIImage dialogLearnMoreImage();

  static std::string dialogStringForId(XUBDialogStringId id);
  static std::string dialogCancelString() { return dialogStringForId(XUBDialogStringId::kCancelAction); }
  static std::string dialogDismissModalViewVoiceOverMessage() {
    return dialogStringForId(XUBDialogStringId::kDismissModalViewVoiceOverMessage);
  }
  static std::string dialogDismissPopupVoiceOverMessage() {
    return dialogStringForId(XUBDialogStringId::kDismissPopupVoiceOverMessage);
  }
  static std::string dialogAccessibilityAlertString() {
    return dialogStringForId(XUBDialogStringId::kAccessibilityAlertAnnouncement);
  }
  static std::string dialogDismissModalViewVoiceOverHint() {
    return dialogStringForId(XUBDialogStringId::kDismissModalViewVoiceOverHint);
  }
  static std::string dialogTryAgainString() { return dialogStringForId(XUBDialogStringId::kTryAgainAction); }
  static std::string dialogDismissPopupVoiceOverHint() {
    return dialogStringForId(XUBDialogStringId::kDismissPopupVoiceOverHint);
  }
  static std::string dialogDismissAlertVoiceOverHint() {
    return dialogStringForId(XUBDialogStringId::kDismissAlertVoiceOverHint);
  }
  static std::string dialogAcknowledgeString() { return dialogStringForId(XUBDialogStringId::kAcknowledgeAction); }
  static std::string dialogDismissAlertVoiceOverMessage() {
    return dialogStringForId(XUBDialogStringId::kDismissAlertVoiceOverMessage);
  }
};

/// The image drawn at `alpha`, of the same pixels, scale and orientation; it flips for right-to-left layout when the
/// source does.
UIImage TKVx_xub_imageByApplyingAlpha(CGFloat alpha, const UIImage& image);
/// The colour laid over the image's pixels with a blend mode; a resizable source stays resizable.
UIImage TKVx_xub_imageWithBlendMode(const UIImage& image, CGBlendMode mode, const UIColor& color);

/// The text's wrapped size within `size`, never larger than it; (0, 0) for no text. Not rounded.
CGSize TKVx_XUBSizeOfStringConstrainedToSize(std::string_view text, const UIFont& font, NSLineBreakMode mode,
                                             CGSize size);
/// The frame of the application delegate's window, else of the key window, else the screen's bounds as the device is
/// held.
CGRect WindowFrameToCoverKeyWindowOrScreen();

/// The view's ancestor, or the view itself, that lies directly in a window; null when it is in none.
UIView* TKVx_xub_rootView(UIView& view);

/// The controller reached by following the children that stand for their parents' status bar style, or hidden state;
/// the controller itself when it names none.
UIViewController& TKVx_xub_deepestChildViewControllerForStatusBarStyle(UIViewController& controller);
UIViewController& TKVx_xub_deepestChildViewControllerForStatusBarHidden(UIViewController& controller);
