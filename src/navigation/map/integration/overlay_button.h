#pragma once

#include <memory>

#include "kits/style/views/buttons/private_override_button.h"

/// A white button that floats over the map, with room for a view in front of its title. Made with `MakeView`.
class TKVNOverlayButton : public TKVx_XEJPrivateOverrideButton {
 public:
  explicit TKVNOverlayButton(const CGRect& frame = {});

  const std::shared_ptr<UIView>& iconView() const { return iconView_; }
  /// Null removes it.
  void setIconView(std::shared_ptr<UIView> iconView);

  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<UIView> iconView_;
};
