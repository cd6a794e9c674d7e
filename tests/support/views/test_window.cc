#include "support/views/test_window.h"

#include <fstream>

#include "platform/graphics/context.h"
#include "platform/views/controls/label.h"
#include "platform/views/input/edit_menu.h"
#include "platform/views/input/link_actions.h"

namespace {

void ResetScreen() {
  UIScreen& screen = UIScreen::main();
  screen.setGeometry({});
  screen.setTraits({});
  screen.setKeyboardHeight(0);
  screen.setStatusBarHidden(false);
  UIAccessibility::shared().setVoiceOverRunning(false);
  UIMenuController::shared().hideMenu();
  UIMenuController::shared().pasteboardString.clear();
  UILinkActionSheet::shared().dismiss();
  // What a test told the application ends with it, also when the test stopped half way.
  UIApplication& application = UIApplication::shared();
  for (const auto& scene : std::vector(application.connectedScenes())) application.disconnectScene(scene);
  application.setDelegateWindow(nullptr);
  application.setClassName("UIApplication");
}

}  // namespace

TestWindow::TestWindow() {
  ResetScreen();
  scene_->setActivationState(UISceneActivationState::kForegroundActive);
  UIApplication::shared().connectScene(scene_);
  window_ = MakeView<UIWindow>(*scene_);
  window_->setBackgroundColor(UIColor::whiteColor());
  window_->setRootViewController(MakeController());
  window_->makeKeyAndVisible();
  notificationObservation_ = UIAccessibility::shared().posted.observe(
      [this](const UIAccessibilityNotification& notification) { notifications_.push_back(notification); });
}

TestWindow::~TestWindow() {
  window_.reset();
  UIApplication::shared().disconnectScene(scene_);
  ResetScreen();
}

void TestWindow::setDark(bool dark) {
  UIScreen::main().setTraits(
      UITraitCollection::system().overriddenBy(dark ? UITraitCollection::dark() : UITraitCollection::light()));
}

void TestWindow::setRightToLeft(bool rightToLeft) {
  UIScreen::main().setTraits(UITraitCollection::system().overriddenBy(
      {.layoutDirection = rightToLeft ? UITraitLayoutDirection::kRightToLeft : UITraitLayoutDirection::kLeftToRight}));
}

void TestWindow::touch(UITouchPhase phase, CGPoint point, UITouchIdentifier finger) {
  window_->sendTouch(phase, point, finger);
  dispatch::RunUntilIdle();
}

void TestWindow::press(CGPoint point, double seconds) {
  touch(UITouchPhase::kBegan, point);
  dispatch::RunFor(seconds);
  touch(UITouchPhase::kEnded, point);
}

void TestWindow::moveFinger(CGPoint from, CGPoint to, double seconds) {
  constexpr int kSteps = 10;
  touch(UITouchPhase::kBegan, from);
  for (int step = 1; step <= kSteps; ++step) {
    dispatch::RunFor(seconds / kSteps);
    touch(UITouchPhase::kMoved, from + (to - from) * (static_cast<double>(step) / kSteps));
  }
}

void TestWindow::pan(CGPoint from, CGPoint to, double seconds) {
  moveFinger(from, to, seconds);
  touch(UITouchPhase::kEnded, to);
}

void TestWindow::drag(CGPoint from, CGPoint to) {
  moveFinger(from, to, 0.6);
  dispatch::RunFor(0.2);
  touch(UITouchPhase::kEnded, to);
}

CGRect TestWindow::frameOf(const UIView& view) const {
  window_->layoutIfNeeded();
  return view.convertRectToView(view.bounds(), window_.get());
}

uint32_t TestWindow::pixel(CGPoint point) const {
  CGContext context({1, 1});
  context.translateCTM(-point.x, -point.y);
  window_->render(context);
  return context.bitmap()->argbAt(0, 0);
}

void TestWindow::savePNG(const std::filesystem::path& path) const {
  std::ofstream(path, std::ios::binary) << render().bitmap()->encodePNG();
}

std::vector<std::string> TestWindow::spokenLabels() const {
  window_->layoutIfNeeded();
  std::vector<std::string> labels;
  for (const auto& element : UIAccessibility::readingOrder(window_)) labels.push_back(element->accessibilityLabel());
  return labels;
}

std::vector<std::string> TestWindow::announcements() const {
  std::vector<std::string> texts;
  for (const UIAccessibilityNotification& notification : notifications_) {
    if (notification.kind == UIAccessibilityNotification::Kind::kAnnouncement) texts.push_back(notification.text);
  }
  return texts;
}

std::vector<std::string> VisibleTexts(const UIView& root) {
  if (root.isHidden() || root.alpha() <= 0) return {};
  std::vector<std::string> texts;
  if (const auto* label = dynamic_cast<const UILabel*>(&root); label && !label->text().empty())
    texts.push_back(label->text());
  for (const auto& subview : root.subviews()) std::ranges::copy(VisibleTexts(*subview), std::back_inserter(texts));
  return texts;
}
