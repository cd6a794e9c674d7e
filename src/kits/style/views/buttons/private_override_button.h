#pragma once

#include "kits/style/views/buttons/buttons.h"

/// Which side of the title the image goes; leading and trailing follow the direction of writing, left and right do not.
enum class XEJButtonImagePlacement { kLeading = 0, kTrailing = 1, kLeft = 2, kRight = 3, kTop = 4 };

/// A button that works out its insets from where its image is to go. The insets given to it are added to those, and
/// mirrored in a right-to-left interface. Padding and title or image insets exclude each other: the first set wins.
class TKVx_XEJPrivateOverrideButton : public TKVx_XEJButton {
 public:
  explicit TKVx_XEJPrivateOverrideButton(const CGRect& frame = {}, HWQButtonShape shape = HWQButtonShape::kRectangular);

  bool fullyRoundCorners() const { return fullyRoundCorners_; }
  void setFullyRoundCorners(bool round);
  CGFloat cornerRadius() const override { return cornerRadius_; }
  void setCornerRadius(CGFloat radius);
  XEJButtonImagePlacement imagePlacement() const { return imagePlacement_; }
  void setImagePlacement(XEJButtonImagePlacement placement) { updateInsetSetting(imagePlacement_, placement); }
  CGFloat paddingBetweenImageAndText() const { return padding_.value_or(0); }
  void setPaddingBetweenImageAndText(CGFloat padding);

  void setContentEdgeInsets(const UIEdgeInsets& insets) override { updateInsetSetting(extra_.content, insets); }
  void setTitleEdgeInsets(const UIEdgeInsets& insets) override;
  void setImageEdgeInsets(const UIEdgeInsets& insets) override;
  /// These two ignore a value that the normal state has, whatever the state.
  void setTitle(const std::string& title, UIControlState state = UIControlStateNormal) override;
  void setImage(const UIImage& image, UIControlState state = UIControlStateNormal) override;
  void layoutSubviews() override;

  void updateEdgeInsets();

 private:
  static constexpr CGFloat kDefaultCornerRadius = 2;

  struct Insets {
    UIEdgeInsets image = {};
    UIEdgeInsets title = {};
    UIEdgeInsets content = {};

    Insets forInterfaceDirection() const;
  };

  template <typename T>
  void updateInsetSetting(T& member, const std::type_identity_t<T>& value) {
    if (std::exchange(member, value) != value) updateEdgeInsets();
  }
  bool hasExtraPartInsets() const { return extra_.image != UIEdgeInsetsZero || extra_.title != UIEdgeInsetsZero; }
  bool isImageOnRight() const;
  CGFloat titleWidth() const;
  Insets placementInsets() const;

  Insets extra_;
  bool fullyRoundCorners_ = false;
  CGFloat cornerRadius_ = kDefaultCornerRadius;
  XEJButtonImagePlacement imagePlacement_ = XEJButtonImagePlacement::kLeading;
  std::optional<CGFloat> padding_;
};
