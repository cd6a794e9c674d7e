#include "platform/views/responder.h"

#include "util/check.h"

namespace {

thread_local int gBeingMade = 0;
UIResponder* gFirstResponder = nullptr;

}  // namespace

UIResponder::Making::Making() { ++gBeingMade; }
UIResponder::Making::~Making() { --gBeingMade; }

UIResponder::UIResponder() : life_(std::make_shared<const UIResponder*>(this)) {
  VORBEL_CHECK(gBeingMade > 0) << "Views are made with MakeView, view controllers with MakeController";
  setIsAccessibilityElement(false);
}

UIResponder::~UIResponder() {
  if (isFirstResponder()) gFirstResponder = nullptr;
}

void UIResponder::touchesBegan(const UITouch& touch) {
  if (const auto next = shared(nextResponder())) next->touchesBegan(touch);
}

void UIResponder::touchesMoved(const UITouch& touch) {
  if (const auto next = shared(nextResponder())) next->touchesMoved(touch);
}

void UIResponder::touchesEnded(const UITouch& touch) {
  if (const auto next = shared(nextResponder())) next->touchesEnded(touch);
}

void UIResponder::touchesCancelled(const UITouch& touch) {
  if (const auto next = shared(nextResponder())) next->touchesCancelled(touch);
}

UIResponder* UIResponder::firstResponder() { return gFirstResponder; }

bool UIResponder::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder() || (gFirstResponder && !gFirstResponder->resignFirstResponder())) return false;
  gFirstResponder = this;
  return true;
}

bool UIResponder::resignFirstResponder() {
  if (isFirstResponder()) gFirstResponder = nullptr;
  return true;
}

bool UIResponder::performKeyCommand(const std::string& input) {
  for (auto responder = shared(this); responder; responder = shared(responder->nextResponder())) {
    for (const UIKeyCommand& command : responder->keyCommands()) {
      if (command.input != input || !command.action) continue;
      command.action();
      return true;
    }
  }
  return false;
}
