#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/api/display.h"
#include "util/signal.h"

class TKVCoreClientParameters;
class TKVDASHConnection;
class TKVKelvoryDirectionsService;
class TKVKelvoryLocationService;
class TKVLaunchStabilityController;
class TKVNavigationCrashDetector;
class TKVNavigationCrashDetectorDelegate;
class TKVNavigationSession;
class TKVNavigationTallyrunLogger;
class TKVNavigationTransactionRecorder;
class TKVNUserDefaults;
class TKVRecoveryController;
class TKVServerResourceManager;
class TKVServices;
class TKVTileServiceRegistry;
class TKVUncleanTerminationDetector;
class TKVUserEvent3Transport;
class TKVUserEventLogger;
class TKVx_CannedVoiceBundleService;
class TKVx_LocationDescriptorManager;
class TKVx_XEJHybridDirectionsService;
class UIViewController;
struct TelemetryServices;

/// Posted on the default centre, with the services as sender, when the acceptance of the terms is withdrawn.
inline constexpr char kTKVNavigationServicesTermsAndConditionsReset[] = "kTKVNavigationServicesTermsAndConditionsReset";
/// Posted on the default centre once in a process. The key's `bool` says whether the process before it crashed.
inline constexpr char kTKVNavigationServicesCrashDetectionNotification[] =
    "kTKVNavigationServicesCrashDetectionNotification";
inline constexpr char kTKVNavigationServicesDidCrash[] = "kTKVNavigationServicesDidCrash";

/// The way into the library. Its static functions see to the terms and create sessions; the one instance holds what
/// sessions share, and lives as long as any of them. Off the main thread they throw `TKVThreadException`.
///
/// Before the first session, tell `TKVServices::setTransport` how to reach the servers.
class TKVNavigationServices : public std::enable_shared_from_this<TKVNavigationServices> {
 public:
  using TermsCallback = std::function<void(bool accepted)>;

  /// Null until the terms have been accepted.
  static std::shared_ptr<TKVNavigationSession> createNavigationSession();

  // The terms. Acceptance is stored, so the user is asked once.

  /// Calls back with true, on a later turn of the main queue, if they are accepted already, and with false at once if
  /// no dialog can be shown. A call made while the dialog is showing is ignored.
  static void showTermsAndConditionsDialogIfNeededWithOptions(const TKVNavigationTermsAndConditionsOptions& options,
                                                              TermsCallback callback);
  static void showTermsAndConditionsDialogIfNeeded(std::string companyName, TermsCallback callback);
  static void showTermsAndConditionsDialogIfNeeded(std::optional<std::string> title, std::string companyName,
                                                   TermsCallback callback);
  static void showTermsAndConditionsDialogIfNeeded(std::optional<std::string> title, std::string companyName,
                                                   std::optional<TKVNavigationTermsDialogUIParams> uiParams,
                                                   TermsCallback callback);

  /// Who shows the dialog. A program that shows the navigation display on a map view brings the library's own;
  /// without either there is none, and the terms are not accepted.
  static void setTermsPresenter(std::shared_ptr<TKVNavigationTermsPresenter> presenter);

  /// Whether the calls that take no options show the short reminder in place of the full terms.
  static bool shouldOnlyShowDriverAwarenesssDisclaimer();
  static void setShouldOnlyShowDriverAwarenesssDisclaimer(bool onlyDisclaimer);

  static bool areTermsAndConditionsAccepted();
  /// For a host that has obtained the user's consent by itself.
  static void setTermsAndConditionsAccepted();
  /// Stops every session.
  static void resetTermsAndConditionsAccepted();

  /// Whether start-ups and crashes are counted for the maker. On at first; set it before the first session.
  static void setAbnormalTerminationReportingEnabled(bool enabled);

  /// Where a host reports pickups and drop-offs. All who hold it share it.
  static std::shared_ptr<TKVNavigationTransactionRecorder> sharedTransactionRecorder();

  // Any thread may ask for these.
  static std::string navSDKVersion();
  static std::string openSourceLicenseInfo();

  // The rest is for the library's own use.

  /// `areTermsAndConditionsAccepted`, with a warning to the developer when they are not.
  static bool checkTermsAndConditionsAccepted();
  /// The living instance, or a new one.
  static std::shared_ptr<TKVNavigationServices> sharedNavigationServicesSync();
  /// The root of a new window above all others, for the terms dialog, on the scene the user is in. A host whose
  /// interface is declarative gets its top window's root instead. Null when the host has connected no window scene.
  static std::shared_ptr<UIViewController> viewControllerForPresenting();
  static void removeViewControllerForPresenting();
  static void resetForTest();
  /// Makes `services` the living instance, held weakly as ever. No other may be alive: the process ends if one is.
  /// Not checked for the thread.
  static void setNavigationServicesForTesting(const std::shared_ptr<TKVNavigationServices>& services);

  /// Builds an instance as `sharedNavigationServicesSync` does, without making it the living one. At most one may be
  /// alive at a time, as the last to go clears what they share.
  static std::shared_ptr<TKVNavigationServices> create();

  TKVNavigationServices(const TKVNavigationServices&) = delete;
  TKVNavigationServices& operator=(const TKVNavigationServices&) = delete;
  ~TKVNavigationServices();

  /// Records a call of the public interface, with the value it set if any, and sends the record.
  void logPublicAPICall(int32_t veType, std::optional<bool> value = std::nullopt) const;
  /// A new session over these services, whether or not the terms are accepted.
  std::shared_ptr<TKVNavigationSession> internalCreateNavigationSession();

  const std::shared_ptr<TKVServices>& tkvServices() const { return tkvServices_; }
  const std::shared_ptr<TKVCoreClientParameters>& clientParameters() const;
  const std::shared_ptr<TKVDASHConnection>& connection() const;
  const std::shared_ptr<TKVTimingClock>& clock() const;
  const std::shared_ptr<TKVServerResourceManager>& resourceManager() const;
  const std::shared_ptr<TKVTileServiceRegistry>& tileServiceRegistry() const;
  std::string vantrelCookie() const;
  const auto& userDefaults() const { return userDefaults_; }
  const auto& locationDescriptorManager() const { return locationDescriptorManager_; }
  const auto& kelvoryDirectionsService() const { return kelvoryDirectionsService_; }
  const auto& kelvoryLocationService() const { return kelvoryLocationService_; }
  const auto& hybridDirectionsService() const { return hybridDirectionsService_; }
  const auto& cannedVoiceBundleService() const { return cannedVoiceBundleService_; }
  const auto& ue3Logger() const { return ue3Logger_; }
  const auto& ue3LoggerTransport() const { return ue3LoggerTransport_; }
  const auto& quorvaneLogger() const { return quorvaneLogger_; }
  const auto& tallyrunLogger() const { return tallyrunLogger_; }
  const auto& telemetryServices() const { return telemetryServices_; }
  const auto& launchStabilityController() const { return launchStabilityController_; }
  const auto& recoveryController() const { return recoveryController_; }
  const auto& crashDetector() const { return crashDetector_; }
  /// Null when abnormal terminations were not to be reported as these services started.
  const auto& uncleanTerminationDetector() const { return uncleanTerminationDetector_; }
  bool hasLoggedTallyrunClientDimensions() const;

 private:
  explicit TKVNavigationServices(bool reportAbnormalTermination);

  void prepareRoadGraphParameters() const;
  void createDirectionsServices();
  void startCrashDetector();
  void startVoiceBundleService();
  void observeNotifications();

  std::shared_ptr<TKVServices> tkvServices_;
  std::shared_ptr<TKVLaunchStabilityController> launchStabilityController_;  // Both parts of the pre-launch services.
  std::shared_ptr<TKVRecoveryController> recoveryController_;
  std::shared_ptr<TKVNUserDefaults> userDefaults_;
  std::shared_ptr<TKVx_LocationDescriptorManager> locationDescriptorManager_;
  std::shared_ptr<TKVKelvoryDirectionsService> kelvoryDirectionsService_;
  std::shared_ptr<TKVKelvoryLocationService> kelvoryLocationService_;
  std::shared_ptr<TKVx_XEJHybridDirectionsService> hybridDirectionsService_;
  std::shared_ptr<TKVx_CannedVoiceBundleService> cannedVoiceBundleService_;
  std::shared_ptr<TKVUserEvent3Transport> ue3LoggerTransport_;
  std::shared_ptr<TKVUserEventLogger> quorvaneLogger_;
  std::shared_ptr<TKVUserEvent3Logger> ue3Logger_;
  std::shared_ptr<TKVNavigationTallyrunLogger> tallyrunLogger_;
  std::shared_ptr<const TelemetryServices> telemetryServices_;
  std::shared_ptr<TKVNavigationCrashDetectorDelegate> crashAnnouncer_;
  std::unique_ptr<TKVNavigationCrashDetector> crashDetector_;
  std::unique_ptr<TKVUncleanTerminationDetector> uncleanTerminationDetector_;
  std::vector<Observation> observations_;
};
