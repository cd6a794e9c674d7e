#pragma once

#include <memory>
#include <optional>

#include "navigation/api/values/display_options.h"
#include "navigation/ui/header/header_appearance.h"

class TKVUISettings;

/// Hears of a switch when it changes, and of the header's look and the speedometer's whenever they are set.
class TKVUISettingsNavigationDelegate {
 public:
  virtual ~TKVUISettingsNavigationDelegate() = default;
  virtual void UISettingsDidChangeNavigationHeaderEnabled(bool /*enabled*/) {}
  virtual void UISettingsDidChangeNavigationFooterEnabled(bool /*enabled*/) {}
  virtual void UISettingsDidChangeNavigationTripProgressBarEnabled(bool /*enabled*/) {}
  virtual void UISettingsDidChangeRecenterButtonEnabled(bool /*enabled*/) {}
  virtual void UISettingsDidChangeShowsIncidentCards(bool /*shows*/) {}
  virtual void UISettingsDidChangeShowsDestinationMarkers(bool /*shows*/) {}
  virtual void UISettingsDidChangeShowsTrafficLights(bool /*shows*/) {}
  virtual void UISettingsDidChangeShowsStopSigns(bool /*shows*/) {}
  virtual void UISettingsDidChangeNavigationHeaderAppearance(const TKVNavHeaderAppearance&) {}
  virtual void UISettingsDidChangeSpeedometerUIOptions(const std::optional<TKVNavigationSpeedometerUIOptions>&) {}
};

/// What a map view shows while navigating, and in which colours. Values may be set before navigation is enabled.
class TKVNavigationUISettings {
 public:
  bool isNavigationHeaderEnabled() const { return headerEnabled_; }
  void setNavigationHeaderEnabled(bool enabled) {
    toggle(headerEnabled_, enabled, &Delegate::UISettingsDidChangeNavigationHeaderEnabled);
  }
  bool isNavigationFooterEnabled() const { return footerEnabled_; }
  void setNavigationFooterEnabled(bool enabled) {
    toggle(footerEnabled_, enabled, &Delegate::UISettingsDidChangeNavigationFooterEnabled);
  }
  bool isNavigationTripProgressBarEnabled() const { return tripProgressBarEnabled_; }
  void setNavigationTripProgressBarEnabled(bool enabled) {
    toggle(tripProgressBarEnabled_, enabled, &Delegate::UISettingsDidChangeNavigationTripProgressBarEnabled);
  }
  bool isRecenterButtonEnabled() const { return recenterButtonEnabled_; }
  void setRecenterButtonEnabled(bool enabled) {
    toggle(recenterButtonEnabled_, enabled, &Delegate::UISettingsDidChangeRecenterButtonEnabled);
  }
  bool showsIncidentCards() const { return showsIncidentCards_; }
  void setShowsIncidentCards(bool shows) {
    toggle(showsIncidentCards_, shows, &Delegate::UISettingsDidChangeShowsIncidentCards);
  }
  bool showsDestinationMarkers() const { return showsDestinationMarkers_; }
  void setShowsDestinationMarkers(bool shows) {
    toggle(showsDestinationMarkers_, shows, &Delegate::UISettingsDidChangeShowsDestinationMarkers);
  }
  // These two count from the next route on.
  bool showsTrafficLights() const { return showsTrafficLights_; }
  void setShowsTrafficLights(bool shows) {
    toggle(showsTrafficLights_, shows, &Delegate::UISettingsDidChangeShowsTrafficLights);
  }
  bool showsStopSigns() const { return showsStopSigns_; }
  void setShowsStopSigns(bool shows) { toggle(showsStopSigns_, shows, &Delegate::UISettingsDidChangeShowsStopSigns); }

  // The header's colours and fonts. One that is not set leaves the header's own.
#define HEADER_SETTING(Type, name, setter, member)              \
  const Type& name() const { return headerAppearance_.member; } \
  void setter(const Type& value) {                              \
    headerAppearance_.member = value;                           \
    headerAppearanceDidChange();                                \
  }
#include "navigation/map/integration/header_settings.inc"
#undef HEADER_SETTING

  const std::optional<TKVNavigationSpeedometerUIOptions>& speedometerUIOptions() const { return speedometerUIOptions_; }
  void setSpeedometerUIOptions(std::optional<TKVNavigationSpeedometerUIOptions> options);

  // The rest is for the library's own use.
  const TKVNavHeaderAppearance& headerAppearance() const { return headerAppearance_; }
  std::shared_ptr<TKVUISettingsNavigationDelegate> navigationDelegate() const { return delegate_.lock(); }
  void setNavigationDelegate(std::weak_ptr<TKVUISettingsNavigationDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

 private:
  using Delegate = TKVUISettingsNavigationDelegate;

  void toggle(bool& member, bool value, void (Delegate::*didChange)(bool));
  void headerAppearanceDidChange() const;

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
