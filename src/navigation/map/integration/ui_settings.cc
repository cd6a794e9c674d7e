#include "navigation/map/integration/ui_settings.h"

#include <utility>

#include "map_framework/map_view/ui_settings.h"
#include "platform/foundation/exceptions.h"

void TKVNavigationUISettings::toggle(bool& member, bool value, void (Delegate::*didChange)(TKVUISettings*, bool)) {
  TKVCheckMainThread();
  if (std::exchange(member, value) == value) return;
  if (const auto delegate = delegate_.lock()) ((*delegate).*didChange)(owner_, value);
}

TKVNavigationUISettings& navigationUISettings(TKVUISettings& settings) {
  TKVCheckMainThread();
  if (!settings.navigationAttachment)
    settings.navigationAttachment = std::make_shared<TKVNavigationUISettings>(&settings);
  return *static_cast<TKVNavigationUISettings*>(settings.navigationAttachment.get());
}
