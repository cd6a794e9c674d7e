#include "navigation/settings/user_defaults.h"

#include <array>
#include <mutex>
#include <string_view>

#include <absl/strings/str_cat.h>

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/storage.h"

namespace {

constexpr uint32_t NameLength(std::string_view name) { return static_cast<uint32_t>(name.size()); }

/// The session's one object, made on first use. Every lookup, typed or by record, ends here.
std::shared_ptr<TKVNUserDefaults> SessionDefaults(const TKVMapSessionID& session) {
  static std::once_flag bound;
  std::call_once(bound, [] {
    TKVx_QNVRegistry::shared().bindScoped<TKVNUserDefaults>(
        [](const TKVMapSessionID&) { return std::make_shared<TKVNUserDefaults>(TKVx_InjectStandardUserDefaults()); });
  });
  return TKVx_QNVRegistry::shared().service<TKVNUserDefaults>(session);
}

std::shared_ptr<TKVNUserDefaults> Inject(const TKVMapSessionID& session, const char* caller) {
  TKVNRegisterUserDefaultsServices();
  if (!session) {
    TKVReportErrorInternal(absl::StrCat(caller, "() needs a map session ID"));
    return nullptr;
  }
  return SessionDefaults(session);
}

}  // namespace

const TKVx_QNVAPI QNVGenerated_TKVNUserDefaults_API = {"TKVNUserDefaults_API", "TKVNUserDefaults", nullptr,
                                                       kTKVx_QNVScopeFlagMapSession,
                                                       NameLength("TKVNUserDefaults_API")};
const TKVx_QNVAPI QNVGenerated_TKVAudioUserDefaults_API = {"TKVAudioUserDefaults_API", "TKVAudioUserDefaults", nullptr,
                                                           kTKVx_QNVScopeFlagMapSession,
                                                           NameLength("TKVAudioUserDefaults_API")};
const TKVx_QNVAPI QNVGenerated_TKVNUserDefaultsTesting_API = {"TKVNUserDefaultsTesting_API", nullptr, nullptr,
                                                              kTKVx_QNVScopeFlagMapSession,
                                                              NameLength("TKVNUserDefaultsTesting_API")};
const TKVx_QNVImplementation QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting =
    {"TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting", "TKVNUserDefaults", nullptr,
     &QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting_ImplementationFactory,
     kTKVx_QNVScopeFlagMapSession};

std::shared_ptr<void>
QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting_ImplementationFactoryWithTagsAndOptions(
    const TKVMapSessionID& session) {
  // The registry keeps what it makes under each record; handing out the session's one object keeps the three equal.
  return session ? SessionDefaults(session) : nullptr;
}
std::shared_ptr<void>
QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting_ImplementationFactory(
    TKVx_QNVScopeTagSet tags) {
  return QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting_ImplementationFactoryWithTagsAndOptions(
      TKVx_QNVScopeTagSetTagForIndex(tags, 0));
}
const TKVx_QNVImplementation*
QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting_Identifier() {
  return &QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting;
}

void TKVNRegisterUserDefaultsServices() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    constexpr const TKVx_QNVImplementation* settings =
        &QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting;
    static const std::array<TKVx_QNVBinding, 3> bindings = {{{&QNVGenerated_TKVNUserDefaults_API, settings},
                                                             {&QNVGenerated_TKVAudioUserDefaults_API, settings},
                                                             {&QNVGenerated_TKVNUserDefaultsTesting_API, settings}}};
    TKVx_QNVRegistry::shared().registerBindings(bindings);
  });
}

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
