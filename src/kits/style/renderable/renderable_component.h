#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kits/style/icons/component_icons.h"
#include "kits/style/travel/travel_mode.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"

class TKVx_QELVDRenderableComponent;
class TKVx_QELVDTextBox;
class TKVx_XEJCRenderableComponent;

/// One line of rich text, in reading order.
using RenderableComponents = std::vector<std::shared_ptr<const TKVx_XEJCRenderableComponent>>;

/// A component's role, from its message. Values other than these are carried through.
enum class RenderableType : int64_t {
  kUnspecified = 0,
  kTravelModeIcon = 1,
  kText = 2,
  kVehicleIcon = 4,
  kLineIcon = 5,
  kSeparator = 9,
  kPossibleLineBreak = 20,
};

/// Which of the classes below a component is, so that callers can tell them apart without a cast.
enum class RenderableClassType { kBase = 0, kIcon = 1, kText = 2, kSeparator = 4, kPossibleLineBreak = 5 };

/// One piece of a line of rich text in a directions response: an icon, a coloured text, a separator or
/// a place where the line may break.
class TKVx_XEJCRenderableComponent {
 public:
  using Protos = google::protobuf::RepeatedPtrField<TKVx_QELVDRenderableComponent>;

  /// A list with its first vehicle or travel-mode icon taken out.
  struct Split {
    std::shared_ptr<const TKVx_XEJCRenderableComponent> vehicle;  ///< Null when the list has none.
    RenderableComponents others;
  };

  /// Skips messages with nothing to show. `tripDescription` receives the list's spoken form. Every
  /// pointer may be null.
  static RenderableComponents renderableComponentsFromProtos(const Protos& protos, IconsToResolve* iconsToResolve,
                                                             const TKVx_IconDictionary* iconDictionary,
                                                             std::string_view iconType,
                                                             std::string* tripDescription = nullptr);
  static RenderableComponents renderableComponentsFromProtos(const Protos& protos,
                                                             const TKVx_IconDictionary* iconDictionary,
                                                             std::string_view iconType,
                                                             std::string* tripDescription = nullptr) {
    return renderableComponentsFromProtos(protos, nullptr, iconDictionary, iconType, tripDescription);
  }
  /// Walking or driving for those two travel-mode icons, and transit for everything else.
  static XEJTravelMode travelModeHintForRenderableProto(const TKVx_QELVDRenderableComponent& proto);
  static UIColor backgroundColorForComponentText(const TKVx_QELVDTextBox& textBox);
  static Split getFirstVehicleOrTravelModeRenderable(const RenderableComponents& renderables);

  virtual ~TKVx_XEJCRenderableComponent();

  virtual RenderableClassType classType() const { return RenderableClassType::kBase; }

  RenderableType type() const { return type_; }
  void setType(RenderableType type) { type_ = type; }
  /// Whether the next component follows without a space. Not archived.
  bool noWhitespaceAfter() const { return noWhitespaceAfter_; }
  void setNoWhitespaceAfter(bool value) { noWhitespaceAfter_ = value; }

  /// Icons and texts compare by content; the others equal only themselves.
  virtual bool isEqual(const TKVx_XEJCRenderableComponent& other) const { return this == &other; }
  virtual size_t hash() const;

  void fields(foundation::Archive& archive);

 private:
  RenderableType type_ = RenderableType::kUnspecified;
  bool noWhitespaceAfter_ = false;
};

/// An icon from a URL, such as a transit line's badge, with a travel mode's image until it has been fetched.
class TKVx_XEJCRenderableComponentIcon final : public TKVx_XEJCRenderableComponent {
 public:
  /// Gives the image that stands in for one that has not been downloaded.
  using ImageLoader = std::function<UIImage(XEJTravelMode)>;

  TKVx_XEJCRenderableComponentIcon(std::string componentID, std::string iconType,
                                   IconResourcesByContext resourcesByContext, std::string subscriptText,
                                   double subscriptRelativeOffset, std::string altText, XEJTravelMode travelMode);
  /// Both pointers may be null.
  TKVx_XEJCRenderableComponentIcon(const TKVx_QELVDComponentIcon& icon, std::string_view iconType,
                                   IconsToResolve* iconsToResolve, const TKVx_IconDictionary* iconDictionary,
                                   XEJTravelMode travelModeHint);
  /// Shows the kit's own picture of the travel mode.
  TKVx_XEJCRenderableComponentIcon(XEJTravelMode travelMode, std::string subscriptText);

  RenderableClassType classType() const override { return RenderableClassType::kIcon; }

  /// The icon's ID, or else the download URL of its last variant.
  const std::string& componentId() const { return componentId_; }
  const std::string& iconType() const { return iconType_; }
  const IconResourcesByContext& resourcesByContext() const { return resourcesByContext_; }
  /// Small text drawn over the icon.
  const std::string& subscriptText() const { return subscriptText_; }
  double subscriptPositionRelativeToWidthOfIcon() const { return subscriptPosition_; }
  /// Spoken in place of the picture. Not archived.
  const std::string& altText() const { return altText_; }
  XEJTravelMode travelMode() const { return travelMode_; }

  UIImage imageWithLoader(const ImageLoader& loader, IconUIContext context = IconUIContext::kDefault) const;
  /// Falls back on the picture of the travel mode.
  UIImage imageWithContext(IconUIContext context) const;
  UIImage image() const { return imageWithContext(IconUIContext::kDefault); }
  UIImage darkImage() const { return imageWithContext(IconUIContext::kDark); }

  bool isEqual(const TKVx_XEJCRenderableComponent& other) const override;
  size_t hash() const override;
  void fields(foundation::Archive& archive);

 private:
  friend class foundation::ArchiveAccess;
  TKVx_XEJCRenderableComponentIcon() = default;

  std::string componentId_;
  std::string iconType_;
  IconResourcesByContext resourcesByContext_;
  std::string subscriptText_;
  double subscriptPosition_ = 0;
  std::string altText_;
  XEJTravelMode travelMode_ = XEJTravelMode::kDriving;
};

/// A piece of text in its own colours, such as a line's name on its colour.
class TKVx_XEJCRenderableComponentText final : public TKVx_XEJCRenderableComponent {
 public:
  TKVx_XEJCRenderableComponentText(std::string text, UIColor textColor, UIColor backgroundColor);
  explicit TKVx_XEJCRenderableComponentText(const TKVx_QELVDTextBox& textBox);

  RenderableClassType classType() const override { return RenderableClassType::kText; }

  const std::string& text() const { return text_; }
  const UIColor& textColor() const { return textColor_; }
  const UIColor& backgroundColor() const { return backgroundColor_; }
  bool isBold() const { return bold_; }
  const std::string& description() const { return text_; }

  bool isEqual(const TKVx_XEJCRenderableComponent& other) const override;
  size_t hash() const override;
  void fields(foundation::Archive& archive);

 private:
  friend class foundation::ArchiveAccess;
  TKVx_XEJCRenderableComponentText() = default;

  std::string text_;
  UIColor textColor_;
  UIColor backgroundColor_;
  bool bold_ = false;
};

/// A divider between two parts of the line.
class TKVx_XEJCRenderableComponentSeparator final : public TKVx_XEJCRenderableComponent {
 public:
  RenderableClassType classType() const override { return RenderableClassType::kSeparator; }
};

/// A place where the line may wrap; nothing is drawn there.
class TKVx_XEJCRenderableComponentPossibleLineBreak final : public TKVx_XEJCRenderableComponent {
 public:
  RenderableClassType classType() const override { return RenderableClassType::kPossibleLineBreak; }
};

/// The first icon, or text, with the role; null when there is none.
std::shared_ptr<const TKVx_XEJCRenderableComponentIcon> TKVx_XEJFindRenderableComponentIcon(
    RenderableType type, const RenderableComponents& components);
std::shared_ptr<const TKVx_XEJCRenderableComponentText> TKVx_XEJFindRenderableComponentText(
    RenderableType type, const RenderableComponents& components);

/// The list as a screen reader speaks it, such as "Walk, then Bus 12".
std::string TKVx_XEJAssembleAccessibilityTripDescription(const RenderableComponents& components);
