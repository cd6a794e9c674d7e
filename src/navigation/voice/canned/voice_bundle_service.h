#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "map_framework/services/timing_clock.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/voice/canned/voice_bundle.h"
#include "util/signal.h"

class TKVDASHConnection;
class TKVx_PRWResourceResponseProto;

/// The record of one stored bundle. Times are wall-clock milliseconds.
struct TKVx_CannedVoiceBundleInfo {
  std::string filename = {};  ///< Relative to the storage folder.
  uint64_t filehash = 0;
  int64_t accessTime = 0;
  int64_t updateTime = 0;  ///< When the server last delivered or confirmed the file.

  /// A record of a file just delivered: used and confirmed now.
  static TKVx_CannedVoiceBundleInfo create(std::string filename, uint64_t filehash, const TKVTimingClock& clock);
  void updateAccessTime(const TKVTimingClock& clock) { accessTime = clock.currentTimeMillis(); }
  void updateUpdateTime(const TKVTimingClock& clock) { updateTime = clock.currentTimeMillis(); }

  /// Unused for 30 days.
  bool isExpired(int64_t now) const;
  /// Unconfirmed for a day.
  bool isUpdateNeeded(int64_t now) const;

  /// Two records of the same file are equal whenever they were used or confirmed.
  bool operator==(const TKVx_CannedVoiceBundleInfo& other) const {
    return filehash == other.filehash && filename == other.filename;
  }
  uint64_t hash() const;
  std::string description() const;
  void fields(foundation::Archive& archive);
};

/// Downloads, stores, opens and expires voice bundles. Main thread only; files are handled on the file queue.
class TKVx_CannedVoiceBundleService : public std::enable_shared_from_this<TKVx_CannedVoiceBundleService> {
 public:
  using Ptr = std::shared_ptr<TKVx_CannedVoiceBundleService>;
  using BundleMap = std::map<std::string, TKVx_CannedVoiceBundleInfo>;

  /// Must be owned by a shared pointer. Without an absolute storage folder, bundles are neither fetched nor stored,
  /// nor is any file removed, and the log says so once.
  TKVx_CannedVoiceBundleService(std::shared_ptr<TKVDASHConnection> connection, std::shared_ptr<TKVTimingClock> clock,
                                std::optional<std::filesystem::path> storagePathURL,
                                std::shared_ptr<TKVDUserDefaults> userDefaults, bool useGuidanceWithDistance);

  /// Removes expired bundles, at most once an hour.
  void applicationDidBecomeActive();
  void fetchDefaultVoiceBundleIfNoVoiceBundleIsLoaded();
  /// Drops the open bundle and opens that of the current language; a change of the guidance language calls it.
  void reloadDefaultVoiceBundle();
  /// The bundle of the current language, which may still be loading. Null while it is being fetched.
  TKVx_CannedVoiceBundle::Ptr voiceBundleForDistanceUnit(XEJDistanceUnit unit);
  /// The record of the stored bundle of the current language, whether or not it is open. Unit 0 is read as imperial.
  std::optional<TKVx_CannedVoiceBundleInfo> cachedVoiceBundleForDistanceUnit(XEJDistanceUnit unit) const;
  /// `completion` takes whether every expired bundle could be removed.
  void removeOldBundlesWithCompletionHandler(std::function<void(bool)> completion = nullptr);
  /// Deletes the folder of a stored bundle, and leaves the map to the caller. `completion` takes whether the folder is
  /// gone; a record without a file fails at once.
  void removeBundle(const TKVx_CannedVoiceBundleInfo& record, std::function<void(bool)> completion = nullptr) const;

  const BundleMap& bundleMap() const { return bundleMap_; }
  static BundleMap loadBundleMap(const TKVDUserDefaults& userDefaults);
  void saveBundleMap() const;

  // Where a bundle is stored and asked for. Each reads the automatic unit as imperial; another unit is reported and
  // names nothing. A bundle's relative path is also its key in the map.
  static XEJDistanceUnit defaultedDistanceUnits(XEJDistanceUnit unit);
  /// The zip file's own name, which is also what the server is asked for.
  std::optional<std::string> requestFilenameForDistanceUnit(XEJDistanceUnit unit) const;
  std::optional<std::filesystem::path> bundleFilenameForDistanceUnit(XEJDistanceUnit unit) const;
  std::optional<std::string> bundleMapKeyForDistanceUnit(XEJDistanceUnit unit) const;
  /// "metric" or "imperial".
  static std::optional<std::string> pathComponentForUnits(XEJDistanceUnit units);
  /// The bundle's folder: the language, as one name that stays within the bundles' folder, then the units' folder
  /// unless bundles are unitless.
  std::optional<std::filesystem::path> pathForUnits(XEJDistanceUnit units, const std::string& language) const;
  /// The current locale's identifier.
  static std::string currentLanguage();
  static std::string remoteURLStringForBundleFilename(const std::string& requestFilename);

  // The steps of a fetch, for callers that drive one themselves.
  /// Asks the server for the bundle of a concrete unit, unless that is already being done. With the record of a stored
  /// bundle whose file is there, the server sends the bundle only if it has another one.
  void requestVoiceBundle(XEJDistanceUnit unit, const std::optional<TKVx_CannedVoiceBundleInfo>& currentBundleInfo);
  /// Stores and opens the bundle of an answer, or marks the stored one as confirmed. `filename` is the bundle's
  /// relative path; without one the answer is reported and dropped.
  void saveResponse(const TKVx_PRWResourceResponseProto& response, const std::string& filename, XEJDistanceUnit unit);
  /// Records a stored bundle and saves the map. `completion` takes whether the map was updated.
  void updateBundleMapForKey(const std::string& key, TKVx_CannedVoiceBundleInfo bundleInfo,
                             std::function<void(bool)> completion = nullptr);

 private:
  void open(const std::string& filename, XEJDistanceUnit unit);
  void didStoreBundle(const std::string& filename, uint64_t hash, XEJDistanceUnit unit);
  /// Of the file on disk, if there is one on record.
  std::optional<uint64_t> storedHash(const std::string& filename) const;
  void voiceBundleLoadFailed();

  const std::shared_ptr<TKVDASHConnection> connection_;
  const std::shared_ptr<TKVTimingClock> clock_;
  const std::optional<std::filesystem::path> storagePath_;
  const std::shared_ptr<TKVDUserDefaults> userDefaults_;
  const bool useGuidanceWithDistance_;
  BundleMap bundleMap_;
  TKVx_CannedVoiceBundle::Ptr loadedBundle_;
  std::string loadedFilename_;
  std::set<XEJDistanceUnit> requestedUnits_;
  int64_t lastBundleCleanup_ = 0;
  bool triedNetworkDownload_ = false;
  bool reportedStoreFailure_ = false;
  std::vector<Observation> observations_;
};
