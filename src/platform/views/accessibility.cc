#include "platform/views/accessibility.h"

#include "platform/views/screen.h"
#include "platform/views/view.h"
#include "platform/views/window.h"

namespace {

using Elements = UIAccessibilityElement::Elements;

bool IsInvisible(const std::shared_ptr<UIAccessibilityElement>& element) {
  const auto* view = dynamic_cast<const UIView*>(element.get());
  return !element || (view && (view->isHidden() || view->alpha() <= 0));
}

void Collect(const std::shared_ptr<UIAccessibilityElement>& element, Elements& found) {
  if (IsInvisible(element) || element->accessibilityElementsHidden()) return;
  if (element->isAccessibilityElement()) return found.push_back(element);
  Elements inside = element->accessibilityElements();
  if (const auto* view = dynamic_cast<const UIView*>(element.get()); view && inside.empty()) {
    inside.assign(view->subviews().begin(), view->subviews().end());
  }
  std::erase_if(inside, IsInvisible);
  const auto modal =
      std::find_if(inside.rbegin(), inside.rend(), std::mem_fn(&UIAccessibilityElement::accessibilityViewIsModal));
  if (modal != inside.rend()) return Collect(*modal, found);
  for (const auto& child : inside) Collect(child, found);
}

}  // namespace

UIAccessibility& UIAccessibility::shared() {
  static auto* const instance = new UIAccessibility;
  return *instance;
}

void UIAccessibility::setVoiceOverRunning(bool running) {
  if (std::exchange(voiceOverRunning_, running) != running) voiceOverStatusDidChange.emit();
}

Elements UIAccessibility::readingOrder(const std::shared_ptr<UIAccessibilityElement>& root) {
  Elements found;
  Collect(root, found);
  return found;
}

bool UIAccessibility::activateFocusedElement() {
  const auto element = focusedElement();
  if (!element) return false;
  if (element->accessibilityActivate()) return true;
  const auto window = UIScreen::main().keyWindow();
  if (!window) return true;
  const CGPoint point = window->convertPointFromView(element->accessibilityActivationPoint(), nullptr);
  window->sendTouch(UITouchPhase::kBegan, point);
  window->sendTouch(UITouchPhase::kEnded, point);
  return true;
}
