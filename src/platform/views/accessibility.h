#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "util/signal.h"

/// A set of the flags below, telling a screen reader what kind of element it is on and what state it is in.
using UIAccessibilityTraits = uint64_t;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitNone = 0;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitButton = 1 << 0;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitLink = 1 << 1;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitImage = 1 << 2;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitSelected = 1 << 3;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitStaticText = 1 << 6;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitNotEnabled = 1 << 8;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitUpdatesFrequently = 1 << 9;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitAdjustable = 1 << 12;
inline constexpr UIAccessibilityTraits UIAccessibilityTraitHeader = 1 << 16;

/// An extra thing a reader user can do to an element, offered under `name`.
struct UIAccessibilityCustomAction {
  std::string name;
  /// Returns whether it succeeded.
  std::function<bool()> handler;
};

/// Something that a screen reader can describe and operate. Every view is one.
class UIAccessibilityElement {
 public:
  using Elements = std::vector<std::shared_ptr<UIAccessibilityElement>>;

  virtual ~UIAccessibilityElement() = default;

  /// Whether the reader stops here instead of looking at what is inside.
  virtual bool isAccessibilityElement() const { return isElement_; }
  void setIsAccessibilityElement(bool isElement) { isElement_ = isElement; }
  virtual std::string accessibilityLabel() const { return label_; }
  virtual void setAccessibilityLabel(const std::string& label) { label_ = label; }
  virtual std::string accessibilityValue() const { return value_; }
  void setAccessibilityValue(const std::string& value) { value_ = value; }
  virtual std::string accessibilityHint() const { return hint_; }
  void setAccessibilityHint(const std::string& hint) { hint_ = hint; }
  virtual std::string accessibilityIdentifier() const { return identifier_; }
  void setAccessibilityIdentifier(const std::string& identifier) { identifier_ = identifier; }
  virtual UIAccessibilityTraits accessibilityTraits() const { return traits_; }
  void setAccessibilityTraits(UIAccessibilityTraits traits) { traits_ = traits; }
  /// In screen coordinates.
  virtual CGRect accessibilityFrame() const { return accessibilityFrame_; }
  void setAccessibilityFrame(const CGRect& frame) { accessibilityFrame_ = frame; }
  /// Where a reader's double tap touches the element, in screen coordinates: the middle of its frame unless set.
  CGPoint accessibilityActivationPoint() const { return activationPoint_.value_or(accessibilityFrame().center()); }
  void setAccessibilityActivationPoint(CGPoint point) { activationPoint_ = point; }
  virtual std::vector<UIAccessibilityCustomAction> accessibilityCustomActions() const { return actions_; }
  void setAccessibilityCustomActions(std::vector<UIAccessibilityCustomAction> actions) {
    actions_ = std::move(actions);
  }

  /// What is inside, in reading order; while empty, a view's subviews are read. Owns them, so never list the container.
  virtual Elements accessibilityElements() const { return elements_; }
  void setAccessibilityElements(Elements elements) { elements_ = std::move(elements); }
  bool accessibilityElementsHidden() const { return elementsHidden_; }
  void setAccessibilityElementsHidden(bool hidden) { elementsHidden_ = hidden; }
  /// A modal element hides its siblings from the reader.
  bool accessibilityViewIsModal() const { return isModal_; }
  void setAccessibilityViewIsModal(bool modal) { isModal_ = modal; }

  // What the reader's gestures call. Those with a result say whether they were handled.
  virtual bool accessibilityActivate() { return false; }
  virtual bool accessibilityPerformEscape() { return false; }
  virtual void accessibilityIncrement() {}
  virtual void accessibilityDecrement() {}
  virtual void accessibilityElementDidBecomeFocused() {}

 private:
  bool isElement_ = true;
  bool elementsHidden_ = false;
  bool isModal_ = false;
  UIAccessibilityTraits traits_ = UIAccessibilityTraitNone;
  std::string label_;
  std::string value_;
  std::string hint_;
  std::string identifier_;
  CGRect accessibilityFrame_;
  std::optional<CGPoint> activationPoint_;
  std::vector<UIAccessibilityCustomAction> actions_;
  Elements elements_;
};

/// What the application tells a screen reader: a text to speak, or that the screen, layout or page has changed.
struct UIAccessibilityNotification {
  enum class Kind { kAnnouncement, kScreenChanged, kLayoutChanged, kPageScrolled };

  Kind kind = Kind::kAnnouncement;
  std::string text;
  /// Where the reader should move to.
  std::weak_ptr<UIAccessibilityElement> element;
};

/// The link to the host's screen reader. Main thread only.
class UIAccessibility {
 public:
  static UIAccessibility& shared();

  bool isVoiceOverRunning() const { return voiceOverRunning_; }
  void setVoiceOverRunning(bool running);
  Signal<> voiceOverStatusDidChange;

  /// Where the reader is; null for nowhere.
  std::shared_ptr<UIAccessibilityElement> focusedElement() const { return focused_.lock(); }
  void setFocusedElement(const std::shared_ptr<UIAccessibilityElement>& element) {
    focused_ = element;
    if (element) element->accessibilityElementDidBecomeFocused();
  }

  /// A reader's double tap: the focused element acts, or else the key window is touched at its activation point.
  /// Returns whether there was an element.
  bool activateFocusedElement();

  void announce(std::string text) const { posted.emit({.text = std::move(text), .element = {}}); }
  void post(const UIAccessibilityNotification& notification) const { posted.emit(notification); }
  Signal<const UIAccessibilityNotification&> posted;

  /// The elements at which a reader stops, in order.
  static UIAccessibilityElement::Elements readingOrder(const std::shared_ptr<UIAccessibilityElement>& root);

 private:
  bool voiceOverRunning_ = false;
  std::weak_ptr<UIAccessibilityElement> focused_;
};

inline bool UIAccessibilityIsVoiceOverRunning() { return UIAccessibility::shared().isVoiceOverRunning(); }
