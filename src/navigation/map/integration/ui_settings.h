#pragma once

#include <memory>
#include <optional>

#include "navigation/api/values/display_options.h"
#include "navigation/ui/header/header_appearance.h"
#include "platform/foundation/exceptions.h"

class TKVUISettings;

/// Hears of a switch when it changes, and of a colour, font or option whenever it is set. Each message names the map
/// view's settings that the change belongs to.
class TKVUISettingsNavigationDelegate {
 public:
  virtual ~TKVUISettingsNavigationDelegate() = default;
  virtual void UISettingsDidChangeNavigationHeaderEnabled(TKVUISettings*, bool /*enabled*/) {}
  virtual void UISettingsDidChangeNavigationFooterEnabled(TKVUISettings*, bool /*enabled*/) {}
  virtual void UISettingsDidChangeNavigationTripProgressBarEnabled(TKVUISettings*, bool /*enabled*/) {}
  virtual void UISettingsDidChangeRecenterButtonEnabled(TKVUISettings*, bool /*enabled*/) {}
  virtual void UISettingsDidChangeShowsIncidentCards(TKVUISettings*, bool /*shows*/) {}
  virtual void UISettingsDidChangeShowsDestinationMarkers(TKVUISettings*, bool /*shows*/) {}
  virtual void UISettingsDidChangeShowsTrafficLights(TKVUISettings*, bool /*shows*/) {}
  virtual void UISettingsDidChangeShowsStopSigns(TKVUISettings*, bool /*shows*/) {}
#define HEADER_SETTING(Type, Name, name, member) \
  virtual void UISettingsDidChange##Name(TKVUISettings*, const Type&) {}
#include "navigation/map/integration/header_settings.inc"
#undef HEADER_SETTING
  virtual void UISettingsDidChangeSpeedometerUIOptions(TKVUISettings*,
                                                       const std::optional<TKVNavigationSpeedometerUIOptions>&) {}
};

/// What a map view shows while navigating, and in which colours. Values may be set before navigation is enabled. Main
/// thread only: elsewhere each accessor throws `TKVThreadException`.
class TKVNavigationUISettings {
 public:
  /// `owner` holds these settings, and is named in the delegate's messages.
  explicit TKVNavigationUISettings(TKVUISettings* owner = nullptr) : owner_(owner) {}

  bool isNavigationHeaderEnabled() const { return read(headerEnabled_); }
  void setNavigationHeaderEnabled(bool enabled) {
    toggle(headerEnabled_, enabled, &Delegate::UISettingsDidChangeNavigationHeaderEnabled);
  }
  bool isNavigationFooterEnabled() const { return read(footerEnabled_); }
  void setNavigationFooterEnabled(bool enabled) {
    toggle(footerEnabled_, enabled, &Delegate::UISettingsDidChangeNavigationFooterEnabled);
  }
  bool isNavigationTripProgressBarEnabled() const { return read(tripProgressBarEnabled_); }
  void setNavigationTripProgressBarEnabled(bool enabled) {
    toggle(tripProgressBarEnabled_, enabled, &Delegate::UISettingsDidChangeNavigationTripProgressBarEnabled);
  }
  bool isRecenterButtonEnabled() const { return read(recenterButtonEnabled_); }
  void setRecenterButtonEnabled(bool enabled) {
    toggle(recenterButtonEnabled_, enabled, &Delegate::UISettingsDidChangeRecenterButtonEnabled);
  }
  bool showsIncidentCards() const { return read(showsIncidentCards_); }
  void setShowsIncidentCards(bool shows) {
    toggle(showsIncidentCards_, shows, &Delegate::UISettingsDidChangeShowsIncidentCards);
  }
  bool showsDestinationMarkers() const { return read(showsDestinationMarkers_); }
  void setShowsDestinationMarkers(bool shows) {
    toggle(showsDestinationMarkers_, shows, &Delegate::UISettingsDidChangeShowsDestinationMarkers);
  }
  // These two count from the next route on.
  bool showsTrafficLights() const { return read(showsTrafficLights_); }
  void setShowsTrafficLights(bool shows) {
    toggle(showsTrafficLights_, shows, &Delegate::UISettingsDidChangeShowsTrafficLights);
  }
  bool showsStopSigns() const { return read(showsStopSigns_); }
  void setShowsStopSigns(bool shows) { toggle(showsStopSigns_, shows, &Delegate::UISettingsDidChangeShowsStopSigns); }

  // The header's colours and fonts. One that is not set leaves the header's own. The alpha is not clamped.
#define HEADER_SETTING(Type, Name, name, member)                      \
  const Type& name() const { return read(headerAppearance_.member); } \
  void set##Name(const Type& value) { assign(headerAppearance_.member, value, &Delegate::UISettingsDidChange##Name); }
#include "navigation/map/integration/header_settings.inc"
#undef HEADER_SETTING

  const std::optional<TKVNavigationSpeedometerUIOptions>& speedometerUIOptions() const {
    return read(speedometerUIOptions_);
  }
  void setSpeedometerUIOptions(const std::optional<TKVNavigationSpeedometerUIOptions>& options) {
    assign(speedometerUIOptions_, options, &Delegate::UISettingsDidChangeSpeedometerUIOptions);
  }

  // The rest is for the library's own use.
  const TKVNavHeaderAppearance& headerAppearance() const { return read(headerAppearance_); }
  std::shared_ptr<TKVUISettingsNavigationDelegate> navigationDelegate() const { return read(delegate_).lock(); }
  void setNavigationDelegate(std::weak_ptr<TKVUISettingsNavigationDelegate> delegate) {
    TKVCheckMainThread();
    delegate_ = std::move(delegate);
  }

 private:
  using Delegate = TKVUISettingsNavigationDelegate;

  template <typename T>
  static const T& read(const T& member) {
    TKVCheckMainThread();
    return member;
  }
  void toggle(bool& member, bool value, void (Delegate::*didChange)(TKVUISettings*, bool));
  /// Tells the delegate every time, changed or not.
  template <typename T>
  void assign(T& member, const T& value, void (Delegate::*didSet)(TKVUISettings*, const T&)) {
    TKVCheckMainThread();
    member = value;
    if (const auto delegate = delegate_.lock()) ((*delegate).*didSet)(owner_, member);
  }

  TKVUISettings* const owner_;  // Holds these settings, so outlives them.
  bool headerEnabled_ = true;
  bool footerEnabled_ = true;
  bool tripProgressBarEnabled_ = false;
  bool recenterButtonEnabled_ = true;
  bool showsIncidentCards_ = true;
  bool showsDestinationMarkers_ = true;
  bool showsTrafficLights_ = false;
  bool showsStopSigns_ = false;
  TKVNavHeaderAppearance headerAppearance_;
  std::optional<TKVNavigationSpeedometerUIOptions> speedometerUIOptions_;
  std::weak_ptr<Delegate> delegate_;
};

/// The navigation half of a map view's settings, which lives as long as they do. Off the main thread it throws
/// `TKVThreadException`.
TKVNavigationUISettings& navigationUISettings(TKVUISettings& settings);
