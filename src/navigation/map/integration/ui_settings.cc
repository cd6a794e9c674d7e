#include "navigation/map/integration/ui_settings.h"

#include <utility>

#include "map_framework/map_view/ui_settings.h"
#include "platform/foundation/exceptions.h"

void TKVNavigationUISettings::setSpeedometerUIOptions(std::optional<TKVNavigationSpeedometerUIOptions> options) {
  speedometerUIOptions_ = std::move(options);
  if (const auto delegate = delegate_.lock()) delegate->UISettingsDidChangeSpeedometerUIOptions(speedometerUIOptions_);
}

void TKVNavigationUISettings::toggle(bool& member, bool value, void (Delegate::*didChange)(bool)) {
  if (std::exchange(member, value) == value) return;
  if (const auto delegate = delegate_.lock()) ((*delegate).*didChange)(value);
}

void TKVNavigationUISettings::headerAppearanceDidChange() const {
  if (const auto delegate = delegate_.lock())
    delegate->UISettingsDidChangeNavigationHeaderAppearance(headerAppearance_);
}

TKVNavigationUISettings& navigationUISettings(TKVUISettings& settings) {
  TKVCheckMainThread();
  if (!settings.navigationAttachment) settings.navigationAttachment = std::make_shared<TKVNavigationUISettings>();
  return *static_cast<TKVNavigationUISettings*>(settings.navigationAttachment.get());
}
