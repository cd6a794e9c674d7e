#include "platform/views/screen.h"

#include "platform/foundation/locale.h"
#include "platform/views/window.h"

namespace {

constexpr CGFloat kLeastRegularWidth = 700;
constexpr CGFloat kLeastRegularHeight = 500;

UIUserInterfaceSizeClass SizeClass(bool regular) {
  return regular ? UIUserInterfaceSizeClass::kRegular : UIUserInterfaceSizeClass::kCompact;
}

bool IsLocaleRightToLeft() {
  thread_local foundation::Locale known("en");
  thread_local bool rightToLeft = false;
  if (foundation::Locale current = foundation::Locale::current(); current != known) {
    rightToLeft = current.isRightToLeft();
    known = std::move(current);
  }
  return rightToLeft;
}

}  // namespace

void UIWindowList::add(const std::shared_ptr<UIWindow>& window) {
  std::erase_if(windows_, [](const auto& entry) { return entry.expired(); });
  windows_.push_back(window);
}

std::vector<std::shared_ptr<UIWindow>> UIWindowList::alive() const {
  std::vector<std::shared_ptr<UIWindow>> alive;
  for (const auto& entry : windows_) {
    if (auto window = entry.lock()) alive.push_back(std::move(window));
  }
  std::ranges::stable_sort(alive, {}, &UIWindow::windowLevel);
  return alive;
}

UIScreen& UIScreen::main() {
  static auto* const screen = new std::shared_ptr<UIScreen>(create());
  return **screen;
}

std::shared_ptr<UIScreen> UIScreen::create() { return std::shared_ptr<UIScreen>(new UIScreen); }

void UIScreen::setGeometry(const UIScreenGeometry& geometry, double animationDuration) {
  if (geometry == geometry_) return;
  if (geometry.statusBarHeight != geometry_.statusBarHeight && !statusBarHidden_) {
    statusBarHeightWillChange.emit(geometry.statusBarHeight);
  }
  const CGRect oldBounds = bounds();
  geometry_ = geometry;
  for (const auto& window : windows()) {
    window->followScreen(window->frame() == oldBounds ? bounds() : window->frame(), animationDuration);
  }
}

void UIScreen::setStatusBarHidden(bool hidden) {
  if (std::exchange(statusBarHidden_, hidden) != hidden) statusBarHiddenDidChange.emit();
}

UITraitCollection UIScreen::traitCollection() const {
  const UITraitCollection defaults{.userInterfaceStyle = UIUserInterfaceStyle::kLight,
                                   .layoutDirection = IsLocaleRightToLeft() ? UITraitLayoutDirection::kRightToLeft
                                                                            : UITraitLayoutDirection::kLeftToRight,
                                   .horizontalSizeClass = SizeClass(geometry_.size.width >= kLeastRegularWidth &&
                                                                    geometry_.size.height >= kLeastRegularHeight),
                                   .verticalSizeClass = SizeClass(geometry_.size.height >= kLeastRegularHeight),
                                   .userInterfaceIdiom = UIUserInterfaceIdiom::kPhone,
                                   .preferredContentSizeCategory = UIContentSizeCategory::kLarge,
                                   .displayScale = scale()};
  return defaults.overriddenBy(UITraitCollection::system());
}

void UIScreen::setTraits(const UITraitCollection& traits) {
  const UIContentSizeCategory oldCategory = traitCollection().preferredContentSizeCategory;
  UITraitCollection::setSystem(traits);
  for (const auto& window : windows()) window->followScreen(window->frame(), 0);
  if (traitCollection().preferredContentSizeCategory != oldCategory) contentSizeCategoryDidChange.emit();
}

void UIScreen::setKeyboardHeight(CGFloat height, double animationDuration) {
  const CGFloat oldHeight = std::exchange(keyboardHeight_, height);
  if (oldHeight != height) keyboardWillChange.emit({oldHeight, height, animationDuration});
}
