#include "support/platform/test_platform.h"

#include <cstdlib>

#include <sys/resource.h>

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/registry.h"
#include "platform/audio/audio_device.h"
#include "platform/foundation/application.h"
#include "platform/foundation/date.h"
#include "platform/foundation/files.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/user_defaults.h"
#include "platform/location/device.h"
#include "platform/location/location_device.h"
#include "support/platform/scripted_network.h"
#include "util/check.h"

int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return int64_t{usage.ru_maxrss} << 10;
}

TemporaryFolder::TemporaryFolder() {
  std::string name = std::filesystem::temp_directory_path() / "vorbel-test-XXXXXX";
  const bool created = mkdtemp(name.data()) != nullptr;
  VORBEL_CHECK(created) << "Cannot create " << name;
  path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TestPlatform::TestPlatform() {
  dispatch::UseSteppedTime();
  restart();
  foundation::SetStorageRoot(storage());
  foundation::Locale::setCurrent(foundation::Locale("en_US"));
  foundation::TimeZone::setSystem(foundation::TimeZone());
  foundation::Application::shared().setInfo({});
  foundation::Application::shared().setState(foundation::ApplicationState::kActive);
  errorObservation_ = TKVObserveDiagnostics(TKVDiagnosticKind::kInternalError, [this](const std::string& message) {
    std::lock_guard lock(mutex_);
    reportedErrors_.push_back(message);
  });
}

TestPlatform::~TestPlatform() {
  restart();
  foundation::SetStorageRoot({});
  dispatch::UseRealTime();
}

std::vector<std::string> TestPlatform::reportedErrors() const {
  std::lock_guard lock(mutex_);
  return reportedErrors_;
}

void TestPlatform::restart() {
  // Twice: what the first round releases may queue work or look up a service as it goes.
  for (int round = 0; round < 2; ++round) {
    dispatch::DiscardPendingWork();
    TKVx_QNVRegistry::shared().reset();
  }
  LocationDevice::shared().reset();
  UIDevice::currentDevice()->setOrientation(CLDeviceOrientation::kUnknown);
  UIDevice::currentDevice()->setSupportedInterfaceOrientations(UIDevice().supportedInterfaceOrientations());
  AudioDevice::shared().reset();
  foundation::UserDefaults::resetStandard();
  ScriptedHTTPClient::install();
}
