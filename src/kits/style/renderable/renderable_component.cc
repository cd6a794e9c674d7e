#include "kits/style/renderable/renderable_component.h"

#include <absl/hash/hash.h>

#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"
#include "map_framework/appearance/text.h"
#include "map_framework/messages/renderable.pb.h"
#include "platform/foundation/archive.h"
#include "platform/foundation/unicode.h"

namespace {

using Component = TKVx_XEJCRenderableComponent;
using Icon = TKVx_XEJCRenderableComponentIcon;
using Text = TKVx_XEJCRenderableComponentText;
using Separator = TKVx_XEJCRenderableComponentSeparator;
using PossibleLineBreak = TKVx_XEJCRenderableComponentPossibleLineBreak;
using Proto = TKVx_QELVDRenderableComponent;

// This file also holds the base class's type information, which archiving any component refers to, so
// the linker cannot drop the registration from a program that needs it.
[[maybe_unused]] const bool kArchiveClassesRegistered = [] {
  foundation::RegisterArchiveClass<Icon, Component>("RenderableComponentIcon");
  foundation::RegisterArchiveClass<Text, Component>("RenderableComponentText");
  foundation::RegisterArchiveClass<Separator, Component>("RenderableComponentSeparator");
  foundation::RegisterArchiveClass<PossibleLineBreak, Component>("RenderableComponentPossibleLineBreak");
  return true;
}();

std::shared_ptr<Component> MakeComponent(const Proto& proto, IconsToResolve* iconsToResolve,
                                         const TKVx_IconDictionary* iconDictionary, std::string_view iconType) {
  if (proto.type() == Proto::SEPARATOR) return std::make_shared<Separator>();
  if (proto.type() == Proto::POSSIBLE_LINE_BREAK) return std::make_shared<PossibleLineBreak>();
  if (proto.has_icon()) {
    return std::make_shared<Icon>(proto.icon(), iconType, iconsToResolve, iconDictionary,
                                  Component::travelModeHintForRenderableProto(proto));
  }
  if (proto.text_box().has_text()) return std::make_shared<Text>(proto.text_box());
  return nullptr;
}

template <typename Subclass>
std::shared_ptr<const Subclass> FindFirst(RenderableType type, const RenderableComponents& components) {
  for (const auto& component : components) {
    auto match = std::dynamic_pointer_cast<const Subclass>(component);
    if (match && match->type() == type) return match;
  }
  return nullptr;
}

/// What is spoken for a component. Within a sentence only the names of transit icons keep their capitals.
std::optional<std::string> SpokenText(const Component* component, bool startsSentence) {
  if (const auto* text = dynamic_cast<const Text*>(component)) return text->text();
  const auto* icon = dynamic_cast<const Icon*>(component);
  if (!icon || icon->altText().empty()) return std::nullopt;
  if (startsSentence || icon->travelMode() == XEJTravelMode::kTransit) return icon->altText();
  return foundation::Lowercase(icon->altText());
}

void AppendStringWithDelimiter(std::string& description, std::string_view piece, bool afterSeparator) {
  if (!description.empty()) {
    if (afterSeparator) {
      description += TKVx_kDRUXAccessibilitySeparator;
      description += TKVx_XEJAccessibilityString(app_strings::kTransitDirectionsDelimiter);
    }
    description += ' ';
  }
  description += piece;
}

}  // namespace

TKVx_XEJCRenderableComponent::~TKVx_XEJCRenderableComponent() = default;

size_t TKVx_XEJCRenderableComponent::hash() const { return absl::HashOf(classType(), type_); }

void TKVx_XEJCRenderableComponent::fields(foundation::Archive& archive) { archive("_type", type_); }

RenderableComponents TKVx_XEJCRenderableComponent::renderableComponentsFromProtos(
    const Protos& protos, IconsToResolve* iconsToResolve, const TKVx_IconDictionary* iconDictionary,
    std::string_view iconType, std::string* tripDescription) {
  RenderableComponents components;
  for (const Proto& proto : protos) {
    auto component = MakeComponent(proto, iconsToResolve, iconDictionary, iconType);
    if (!component) continue;
    component->setNoWhitespaceAfter(proto.no_whitespace_after());
    component->setType(static_cast<RenderableType>(proto.type()));
    components.push_back(std::move(component));
  }
  if (tripDescription) *tripDescription = TKVx_XEJAssembleAccessibilityTripDescription(components);
  return components;
}

XEJTravelMode TKVx_XEJCRenderableComponent::travelModeHintForRenderableProto(const Proto& proto) {
  if (proto.type() == Proto::TRAVEL_MODE_ICON) {
    if (proto.icon().id() == "walk.png") return XEJTravelMode::kWalking;
    if (proto.icon().id() == "drive.png") return XEJTravelMode::kDriving;
  }
  return XEJTravelMode::kTransit;
}

Component::Split TKVx_XEJCRenderableComponent::getFirstVehicleOrTravelModeRenderable(
    const RenderableComponents& renderables) {
  Split split;
  for (const auto& renderable : renderables) {
    const RenderableType type = renderable->type();
    if (!split.vehicle && (type == RenderableType::kVehicleIcon || type == RenderableType::kTravelModeIcon)) {
      split.vehicle = renderable;
    } else {
      split.others.push_back(renderable);
    }
  }
  return split;
}

std::shared_ptr<const Icon> TKVx_XEJFindRenderableComponentIcon(RenderableType type,
                                                                const RenderableComponents& components) {
  return FindFirst<Icon>(type, components);
}

std::shared_ptr<const Text> TKVx_XEJFindRenderableComponentText(RenderableType type,
                                                                const RenderableComponents& components) {
  return FindFirst<Text>(type, components);
}

std::string TKVx_XEJAssembleAccessibilityTripDescription(const RenderableComponents& components) {
  std::string description;
  bool afterSeparator = false;
  for (const auto& component : components) {
    if (component->classType() == RenderableClassType::kSeparator) {
      afterSeparator = true;
    } else if (const auto spoken = SpokenText(component.get(), description.empty())) {
      AppendStringWithDelimiter(description, *spoken, afterSeparator);
      afterSeparator = false;
    }
  }
  return description;
}
