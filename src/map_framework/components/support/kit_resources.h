#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/control_state.h"
#include "platform/graphics/image.h"

class UIButton;

/// The colours, pictures and texts that dialogs, tables and navigation bars share.
struct TKVx_XUBResources {
  static UIColor actionColor();
  /// Behind the cells of a table.
  static UIColor backgroundColor();
  static UIColor darkTextColor();
  static UIColor mediumTextColor();

  static UIImage cellDividerImage();
  static UIImage cellDisclosureAccessoryImage();
  /// Behind a selected plain cell by night; it stretches to the cell.
  static UIImage cellBackgroundSelectedDarkImage();
  static UIImage checkboxImageForState(UIControlState state);
  /// Gives the button an image for every combination of states.
  static void applyImages(UIImage (*imageForState)(UIControlState), UIButton& button);

  /// No image when the bundle has none of that name.
  static UIImage imageWithResourceName(std::string_view name, std::string_view bundleName, const UIColor& tint = {});
  /// From the bundle's table "Localizable"; the key itself when there is no such text.
  static std::string stringForKey(std::string_view key, std::string_view bundleName);
};
