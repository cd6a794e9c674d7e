#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kits/content/rows/text_content_view.h"

class TKVx_DRUXAccessoryButtonContentView;

/// The image's size, raised to what a finger can hit.
CGSize TKVx_DRUXAccessoryButtonImageSize(const UIImage& image);

/// A text row with a button after its text. The button shows its text or, without one, its image.
class TKVx_DRUXAccessoryButtonContentViewObject
    : public TKVx_DRUXTextContentViewObject,
      public std::enable_shared_from_this<TKVx_DRUXAccessoryButtonContentViewObject> {
 public:
  explicit TKVx_DRUXAccessoryButtonContentViewObject(DRUXText title = {}, DRUXText subtitle = {}, UIImage image = {});

  std::string accessoryButtonText;
  UIImage accessoryButtonImage;
  bool accessoryButtonTextIsUppercase = true;
  /// Without one, the button is filled in the theme's colours.
  UIColor accessoryButtonTextColor;
  CGFloat accessoryButtonElevation = 2;
  UIEdgeInsets accessoryButtonTextInsets = {8, 16, 8, 16};
  UIFont accessoryButtonFont;
  CGFloat accessoryButtonMaxRippleRadius = 0;
  /// The action runs only while its target lives, and so may capture it. Without both, the button is disabled.
  std::weak_ptr<void> accessoryButtonTarget;
  std::function<void(TKVx_DRUXAccessoryButtonContentViewObject&)> accessoryButtonAction;
  /// Names the action that a screen reader offers for the button.
  std::string accessoryButtonAccessibilityLabel;
  /// The view that shows the object now.
  std::weak_ptr<TKVx_DRUXAccessoryButtonContentView> contentView;

  // These two reach a row on screen at once.
  bool accessoryButtonHidden() const { return hidden_; }
  void setAccessoryButtonHidden(bool hidden) { updateShown(hidden_, hidden); }
  bool accessoryButtonInteractionEnabled() const { return interactionEnabled_; }
  void setAccessoryButtonInteractionEnabled(bool enabled) { updateShown(interactionEnabled_, enabled); }

  void didTapOnButton();

  const ContentViewClass& contentViewClass() const override;
  std::vector<UIAccessibilityCustomAction> accessibilityCustomActions() const override;

 private:
  void updateShown(bool& flag, bool value);

  bool hidden_ = false;
  bool interactionEnabled_ = true;
};

/// A subclass may make another kind of accessory, which is left as it is unless it is one of the kit's buttons.
class TKVx_DRUXAccessoryButtonContentView : public TKVx_DRUXTextContentView {
 public:
  using TKVx_DRUXTextContentView::TKVx_DRUXTextContentView;

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void prepareForReuse() override;
  void layoutSubviews() override;

 protected:
  void setUp() override;
  std::shared_ptr<UIView> createAccessoryView() override;
  virtual void cleanAccessoryView();

 private:
  void leaveObject();
};
