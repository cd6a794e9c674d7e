#include "platform/views/scenes/scene.h"

UIWindowScene::UIWindowScene(UIScreen& screen) : screen_(screen.shared_from_this()) {}
