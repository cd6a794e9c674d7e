#include "platform/views/scenes/application.h"

#include <algorithm>

UIApplication& UIApplication::shared() {
  static auto* const application = new UIApplication;
  return *application;
}

std::vector<std::shared_ptr<UIWindowScene>> UIApplication::connectedWindowScenes() const {
  std::vector<std::shared_ptr<UIWindowScene>> windowScenes;
  for (const auto& scene : connectedScenes_) {
    if (auto windowScene = std::dynamic_pointer_cast<UIWindowScene>(scene))
      windowScenes.push_back(std::move(windowScene));
  }
  return windowScenes;
}

void UIApplication::connectScene(const std::shared_ptr<UIScene>& scene) {
  if (scene && std::ranges::find(connectedScenes_, scene) == connectedScenes_.end()) connectedScenes_.push_back(scene);
}

void UIApplication::disconnectScene(const std::shared_ptr<UIScene>& scene) {
  if (std::erase(connectedScenes_, scene) > 0) scene->setActivationState(UISceneActivationState::kUnattached);
}
