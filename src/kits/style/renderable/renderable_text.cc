#include <absl/hash/hash.h>

#include "kits/style/renderable/renderable_component.h"
#include "map_framework/appearance/colors.h"
#include "map_framework/messages/renderable.pb.h"
#include "platform/foundation/archive.h"
#include "platform/graphics/archiving.h"

UIColor TKVx_XEJCRenderableComponent::backgroundColorForComponentText(const TKVx_QELVDTextBox& textBox) {
  return textBox.has_background_color() ? TKVColorWithHexString(textBox.background_color()) : UIColor();
}

TKVx_XEJCRenderableComponentText::TKVx_XEJCRenderableComponentText(std::string text, UIColor textColor,
                                                                   UIColor backgroundColor)
    : text_(std::move(text)), textColor_(std::move(textColor)), backgroundColor_(std::move(backgroundColor)) {}

TKVx_XEJCRenderableComponentText::TKVx_XEJCRenderableComponentText(const TKVx_QELVDTextBox& textBox)
    : TKVx_XEJCRenderableComponentText(
          textBox.text(), textBox.has_text_color() ? TKVColorWithHexString(textBox.text_color()) : UIColor(),
          backgroundColorForComponentText(textBox)) {}

bool TKVx_XEJCRenderableComponentText::isEqual(const TKVx_XEJCRenderableComponent& other) const {
  const auto* that = dynamic_cast<const TKVx_XEJCRenderableComponentText*>(&other);
  return that && type() == that->type() && text_ == that->text_ && textColor_ == that->textColor_ &&
         backgroundColor_ == that->backgroundColor_;
}

size_t TKVx_XEJCRenderableComponentText::hash() const { return absl::HashOf(type(), text_); }

void TKVx_XEJCRenderableComponentText::fields(foundation::Archive& archive) {
  archive("text", text_);
  archive("textColor", textColor_);
  archive("backgroundColor", backgroundColor_);
  archive("bold", bold_);
  TKVx_XEJCRenderableComponent::fields(archive);
}
