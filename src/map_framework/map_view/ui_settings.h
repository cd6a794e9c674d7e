#pragma once

#include <memory>

#include "platform/views/view.h"

class MapControlsView;

/// The map's own controls: the compass and the logo.
class TKVUISettings {
 public:
  explicit TKVUISettings(std::shared_ptr<MapControlsView> controls) : controls_(std::move(controls)) {}

  /// The container of the controls: a subview of the map view that fills its UI frame.
  std::shared_ptr<UIView> settingsView() const;

  /// Where the compass sits in the settings view, whether or not it shows now: it comes and goes as the map turns.
  CGRect compassButtonFrame() const;
  /// At first the compass hides while the map points north.
  void setCompassButtonHiddenWhenNorth(bool hidden);
  /// Whether the logo is shown; at first true.
  bool vorbelLogoButtonInternal() const;
  void setVorbelLogoButtonInternal(bool shown);

  /// Where the navigation library keeps its own settings.
  std::shared_ptr<void> navigationAttachment;

 private:
  std::shared_ptr<MapControlsView> controls_;
};
