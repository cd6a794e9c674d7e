#include "navigation/settings/user_defaults.h"

#include <mutex>

#include <absl/strings/str_cat.h>

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/storage.h"

namespace {

std::shared_ptr<TKVNUserDefaults> Inject(const TKVMapSessionID& session, const char* caller) {
  if (!session) {
    TKVReportErrorInternal(absl::StrCat(caller, "() needs a map session ID"));
    return nullptr;
  }
  static std::once_flag bound;
  std::call_once(bound, [] {
    TKVx_QNVRegistry::shared().bindScoped<TKVNUserDefaults>(
        [](const TKVMapSessionID&) { return std::make_shared<TKVNUserDefaults>(TKVx_InjectStandardUserDefaults()); });
  });
  return TKVx_QNVRegistry::shared().service<TKVNUserDefaults>(session);
}

}  // namespace

TKVNUserDefaults::TKVNUserDefaults(std::shared_ptr<foundation::UserDefaults> store) : store_(std::move(store)) {
  store_->registerDefaults({{kAudioOn, true}, {kNetworkTTSEnabled, true}});
}

std::shared_ptr<TKVNUserDefaults> InjectTKVNUserDefaults(const TKVMapSessionID& session) {
  return Inject(session, __func__);
}

std::shared_ptr<TKVAudioUserDefaults> InjectTKVAudioUserDefaults(const TKVMapSessionID& session) {
  return Inject(session, __func__);
}

std::shared_ptr<TKVNUserDefaults> InjectTKVNUserDefaultsTesting(const TKVMapSessionID& session) {
  return Inject(session, __func__);
}
