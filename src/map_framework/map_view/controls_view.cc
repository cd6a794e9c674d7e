#include "map_framework/map_view/controls_view.h"

#include <cmath>
#include <numbers>

#include "map_framework/map_view/drawing/shapes.h"
#include "map_framework/map_view/ui_settings.h"

namespace {

constexpr CGFloat kCompassSize = 44;
constexpr CGFloat kMargin = 10;
constexpr double kNorthToleranceRadians = 0.005;

class Compass : public UIControl {
 private:
  void drawRect(CGContext& context, const CGRect& rect) override {
    using namespace map_drawing;
    const bool dark = traitCollection().isDark();
    context.translateCTM(rect.midX(), rect.midY());
    FillDisc(context, {}, 21, 0, 0.18);
    FillDisc(context, {}, 20, dark ? 0x323b4a : 0xffffff);
    FillPolygon(context, {{0, -14}, {5.5, 0}, {-5.5, 0}}, 0xe03a2f);
    FillPolygon(context, {{0, 14}, {5.5, 0}, {-5.5, 0}}, dark ? 0xd5dae2 : 0x8a929c);
  }
};

}  // namespace

MapControlsView::MapControlsView() : compass_(MakeView<Compass>()) {
  compass_->setBounds({0, 0, kCompassSize, kCompassSize});
  compass_->setAccessibilityIdentifier("compass");
  logo_->setText("Vorbel");
  logo_->setFont(UIFont::boldSystemFontOfSize(14));
  logo_->setTextColor(UIColor::withLightAndDark(UIColor::fromRGB(0x6b7480), UIColor::fromRGB(0x9aa5b5)));
  addSubview(compass_);
  addSubview(logo_);
  setBearing(0);
}

void MapControlsView::setHidesCompassWhenNorth(bool hides) {
  hidesCompassWhenNorth_ = hides;
  setBearing(bearing_);
}

void MapControlsView::setBearing(double radians) {
  bearing_ = radians;
  const bool north = std::abs(std::remainder(radians, 2 * std::numbers::pi)) < kNorthToleranceRadians;
  compass_->setHidden(north && hidesCompassWhenNorth_);
  performWithoutAnimation([&] { compass_->setTransform(CGAffineTransform::rotation(-radians)); });
}

void MapControlsView::setNightMode(bool night) {
  setOverrideUserInterfaceStyle(night ? UIUserInterfaceStyle::kDark : UIUserInterfaceStyle::kLight);
}

CGRect MapControlsView::compassFrame() const {
  const CGFloat x = isRightToLeft() ? kMargin : bounds().width() - kMargin - kCompassSize;
  return {bounds().minX() + x, bounds().minY() + kMargin, kCompassSize, kCompassSize};
}

void MapControlsView::layoutSubviews() {
  compass_->setCenter(compassFrame().center());  // Its frame grows as it turns.
  // The logo keeps the bottom left in either reading direction: the navigation display puts its speed limit in the
  // bottom right corner when reading from right to left.
  const CGSize size = logo_->sizeThatFits({});
  logo_->setFrame({{kMargin, bounds().height() - kMargin - size.height}, size});
}

UIView* MapControlsView::hitTest(CGPoint point) {
  UIView* hit = UIView::hitTest(point);
  return hit == compass_.get() ? hit : nullptr;
}

std::shared_ptr<UIView> TKVUISettings::settingsView() const { return controls_; }
CGRect TKVUISettings::compassButtonFrame() const { return controls_->compassFrame(); }
void TKVUISettings::setCompassButtonHiddenWhenNorth(bool hidden) { controls_->setHidesCompassWhenNorth(hidden); }
bool TKVUISettings::vorbelLogoButtonInternal() const { return !controls_->logo().isHidden(); }
void TKVUISettings::setVorbelLogoButtonInternal(bool shown) { controls_->logo().setHidden(!shown); }
