#include "navigation/voice/canned/voice_bundle_service.h"

#include <utility>

#include <absl/strings/str_format.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/resources.pb.h"
#include "map_framework/services/error_reporter.h"
#include "map_framework/services/network/connection.h"
#include "map_framework/services/storage.h"
#include "navigation/voice/speech/speech_message.h"
#include "platform/foundation/archive.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/zip/zip.h"
#include "util/logging.h"

namespace {

namespace fs = std::filesystem;
using BundleMap = TKVx_CannedVoiceBundleService::BundleMap;
using Response = TKVx_PRWResourceResponseProto;

constexpr int64_t kHourMillis = 3'600'000;
constexpr int64_t kDayMillis = 24 * kHourMillis;
constexpr double kRequestTimeoutSeconds = 60;

void ReportUnhandledUnit(XEJDistanceUnit unit) {
  TKVReportErrorInternal(absl::StrFormat("Unhandled XEJDistanceUnit: %d", static_cast<int64_t>(unit)));
}

/// A new bundle takes the place of the stored one only once it has unpacked whole beside itself in a folder of its own,
/// so that a bundle that fails leaves the last good one in use.
bool WriteBundle(const fs::path& file, const std::string& bytes) {
  const fs::path folder = file.parent_path();
  const fs::path trial = folder.parent_path() / (folder.filename().string() + ".incoming");
  const fs::path trialFile = trial / file.filename();
  const bool unpacked = foundation::RemovePath(trial) && foundation::CreateFolder(trial) &&
                        foundation::WriteFileAtomically(trialFile, bytes) && zip::Extract(trialFile, trial);
  const bool stored = unpacked && foundation::CreateFolder(folder) &&
                      TKVx_CannedVoiceBundle::forgetUnpackingOfZipFile(file) && foundation::MovePath(trialFile, file) &&
                      foundation::SyncToDisk(folder);
  foundation::RemovePath(trial);
  if (stored) TKVSetSkipBackupAttribute(folder);
  return stored;
}

/// The language's folder, one name within the bundles' folder whatever the host's locale: a locale identifier keeps
/// its spelling, but a slash, a percent sign, a nul or a name of dots alone is escaped, so that each has its own.
fs::path FolderOfLanguage(const std::string& language) {
  const bool dotsAlone = !language.empty() && language.find_first_not_of('.') == std::string::npos;
  std::string folder;
  for (const char c : language) {
    if (c == '/' || c == '%' || c == '\0' || (dotsAlone && c == '.')) {
      absl::StrAppendFormat(&folder, "%%%02X", static_cast<unsigned char>(c));
    } else {
      folder += c;
    }
  }
  return folder;
}

/// Removes what is there by name: a link in the folder's place goes, and nothing is removed through one.
bool RemoveBundleFolder(const fs::path& storage, const fs::path& filename) {
  const std::optional<fs::path> folder = zip::PathWithin(storage, filename.parent_path().string());
  return folder && foundation::Exists(*folder) && foundation::RemovePath(*folder);
}

}  // namespace

TKVx_CannedVoiceBundleInfo TKVx_CannedVoiceBundleInfo::create(std::string filename, uint64_t filehash,
                                                              const TKVTimingClock& clock) {
  const int64_t now = clock.currentTimeMillis();
  return {.filename = std::move(filename), .filehash = filehash, .accessTime = now, .updateTime = now};
}

bool TKVx_CannedVoiceBundleInfo::isExpired(int64_t now) const { return accessTime < now - 30 * kDayMillis; }
bool TKVx_CannedVoiceBundleInfo::isUpdateNeeded(int64_t now) const { return updateTime < now - kDayMillis; }

uint64_t TKVx_CannedVoiceBundleInfo::hash() const {
  // The low half of the file's hash, offset in 32 bits and sign-extended, then the name.
  const auto offset = static_cast<int32_t>(static_cast<uint32_t>(filehash) + 31);
  return 31 * static_cast<uint64_t>(int64_t{offset}) + std::hash<std::string>()(filename);
}

std::string TKVx_CannedVoiceBundleInfo::description() const {
  return absl::StrFormat("[TKVx_CannedVoiceBundleInfo] accessTime: %d filehash: %u filename: %s updateTime: %d ",
                         accessTime, filehash, filename, updateTime);
}

void TKVx_CannedVoiceBundleInfo::fields(foundation::Archive& archive) {
  constexpr int32_t kVersion = 2;
  int32_t version = archive.isDecoding() ? 0 : kVersion;
  archive("kCannedVoiceBundleInfoSerializationVersionKey", version);
  if (version != kVersion) return;  // Left blank, the record has expired.
  archive("kCannedVoiceBundleInfoAccessTimeKey", accessTime);
  archive("kCannedVoiceBundleInfoFilehashKey", filehash);
  archive("kCannedVoiceBundleInfoFilenameKey", filename);
  archive("kCannedVoiceBundleInfoUpdateTimeKey", updateTime);
}

TKVx_CannedVoiceBundleService::TKVx_CannedVoiceBundleService(std::shared_ptr<TKVDASHConnection> connection,
                                                             std::shared_ptr<TKVTimingClock> clock,
                                                             std::optional<fs::path> storagePathURL,
                                                             std::shared_ptr<TKVDUserDefaults> userDefaults,
                                                             bool useGuidanceWithDistance)
    : connection_(std::move(connection)),
      clock_(std::move(clock)),
      storagePath_(storagePathURL && storagePathURL->is_absolute() ? std::move(storagePathURL) : std::nullopt),
      userDefaults_(std::move(userDefaults)),
      useGuidanceWithDistance_(useGuidanceWithDistance),
      bundleMap_(loadBundleMap(*userDefaults_)) {
  if (storagePath_) {
    TKVScheduleFileIOBlockWithoutBackgroundTask([folder = *storagePath_] { TKVSetSkipBackupAttribute(folder); });
  } else {
    VORBEL_LOG(kError) << "Voice bundles cannot be stored: there is no folder for them under the storage root. "
                          "Guidance speaks without them";
  }
  auto& center = foundation::NotificationCenter::defaultCenter();
  observations_.push_back(
      center.observe(TKVx_kGuidanceLanguageChangedNotification, [this](const auto&) { reloadDefaultVoiceBundle(); }));
  observations_.push_back(
      center.observe(kTKVCannedVoiceBundleLoadFailure, [this](const auto&) { voiceBundleLoadFailed(); }));
}

void TKVx_CannedVoiceBundleService::applicationDidBecomeActive() {
  if (clock_->currentTimeMillis() - lastBundleCleanup_ <= kHourMillis) return;
  removeOldBundlesWithCompletionHandler();
  lastBundleCleanup_ = clock_->currentTimeMillis();
}

void TKVx_CannedVoiceBundleService::fetchDefaultVoiceBundleIfNoVoiceBundleIsLoaded() {
  if (!loadedBundle_) voiceBundleForDistanceUnit(static_cast<XEJDistanceUnit>(userDefaults_->distanceUnitPreference()));
}

void TKVx_CannedVoiceBundleService::reloadDefaultVoiceBundle() {
  loadedBundle_ = nullptr;
  fetchDefaultVoiceBundleIfNoVoiceBundleIsLoaded();
}

void TKVx_CannedVoiceBundleService::voiceBundleLoadFailed() {
  if (triedNetworkDownload_) return;
  bundleMap_.clear();
  saveBundleMap();
  reloadDefaultVoiceBundle();
}

TKVx_CannedVoiceBundle::Ptr TKVx_CannedVoiceBundleService::voiceBundleForDistanceUnit(XEJDistanceUnit unit) {
  if (!storagePath_) return nullptr;
  unit = TKVx_XEJConcreteDistanceUnitFromUnit(unit);
  const int64_t now = clock_->currentTimeMillis();
  if (!loadedBundle_ || loadedBundle_->units() != unit) {
    const std::optional<fs::path> filename = bundleFilenameForDistanceUnit(unit);
    if (!filename) return nullptr;
    const auto record = bundleMap_.find(*filename);
    if (record == bundleMap_.end()) {
      requestVoiceBundle(unit, std::nullopt);
      return nullptr;
    }
    if (record->second.isUpdateNeeded(now)) requestVoiceBundle(unit, record->second);
    open(*filename, unit);
  }
  if (bundleMap_.contains(loadedFilename_)) bundleMap_[loadedFilename_].updateAccessTime(*clock_);
  return loadedBundle_;
}

XEJDistanceUnit TKVx_CannedVoiceBundleService::defaultedDistanceUnits(XEJDistanceUnit unit) {
  return unit == XEJDistanceUnit::kAutomatic ? XEJDistanceUnit::kImperial : unit;
}

std::optional<std::string> TKVx_CannedVoiceBundleService::requestFilenameForDistanceUnit(XEJDistanceUnit unit) const {
  if (useGuidanceWithDistance_) return "voice_instructions_unitless.zip";
  switch (defaultedDistanceUnits(unit)) {
    case XEJDistanceUnit::kMetric:
      return "voice_instructions_ios.zip";
    case XEJDistanceUnit::kImperial:
      return "voice_instructions_imperial_ios.zip";
    default:
      ReportUnhandledUnit(unit);
      return std::nullopt;
  }
}

std::optional<std::string> TKVx_CannedVoiceBundleService::pathComponentForUnits(XEJDistanceUnit units) {
  switch (defaultedDistanceUnits(units)) {
    case XEJDistanceUnit::kMetric:
      return "metric";
    case XEJDistanceUnit::kImperial:
      return "imperial";
    default:
      ReportUnhandledUnit(units);
      return std::nullopt;
  }
}

std::optional<fs::path> TKVx_CannedVoiceBundleService::pathForUnits(XEJDistanceUnit units,
                                                                    const std::string& language) const {
  if (useGuidanceWithDistance_) return FolderOfLanguage(language);
  const std::optional<std::string> folder = pathComponentForUnits(units);
  if (!folder) return std::nullopt;
  return FolderOfLanguage(language) / *folder;
}

std::optional<fs::path> TKVx_CannedVoiceBundleService::bundleFilenameForDistanceUnit(XEJDistanceUnit unit) const {
  const std::optional<std::string> name = requestFilenameForDistanceUnit(unit);
  if (!name) return std::nullopt;
  const std::optional<fs::path> folder = pathForUnits(unit, currentLanguage());
  if (!folder) return std::nullopt;
  return *folder / *name;
}

std::optional<std::string> TKVx_CannedVoiceBundleService::bundleMapKeyForDistanceUnit(XEJDistanceUnit unit) const {
  const std::optional<fs::path> filename = bundleFilenameForDistanceUnit(unit);
  if (!filename) return std::nullopt;
  return filename->string();
}

std::string TKVx_CannedVoiceBundleService::currentLanguage() { return foundation::Locale::current().identifier(); }

std::string TKVx_CannedVoiceBundleService::remoteURLStringForBundleFilename(const std::string& requestFilename) {
  return "/file/" + requestFilename;
}

void TKVx_CannedVoiceBundleService::open(const std::string& filename, XEJDistanceUnit unit) {
  loadedFilename_ = filename;
  loadedBundle_ = TKVx_CannedVoiceBundle::cannedVoiceBundleFromZipFilePathURL(*storagePath_ / filename, unit);
}

std::optional<uint64_t> TKVx_CannedVoiceBundleService::storedHash(const std::string& filename) const {
  const auto record = bundleMap_.find(filename);
  if (record == bundleMap_.end() || !foundation::IsFile(*storagePath_ / filename)) return std::nullopt;
  return record->second.filehash;
}

void TKVx_CannedVoiceBundleService::requestVoiceBundle(
    XEJDistanceUnit unit, const std::optional<TKVx_CannedVoiceBundleInfo>& currentBundleInfo) {
  if (!storagePath_) return;
  const std::optional<fs::path> bundle = bundleFilenameForDistanceUnit(unit);
  if (!bundle || !requestedUnits_.insert(unit).second) return;
  TKVx_PRWResourceRequestProto message;
  message.set_referer("rqVBndl");
  message.set_url(remoteURLStringForBundleFilename(bundle->filename().string()));
  if (currentBundleInfo && !currentBundleInfo->filename.empty() &&
      foundation::IsFile(*storagePath_ / currentBundleInfo->filename)) {
    message.set_hash(currentBundleInfo->filehash);
  }

  const auto request = TKVDASHProtobufferRequest::requestWithID<Response>(
      kTKVRequestIDResource, message, dispatch::MainQueue(),
      [weak = weak_from_this(), unit, filename = bundle->string()](const std::shared_ptr<const Response>& response,
                                                                   const auto&) {
        const Ptr self = weak.lock();
        if (!self) return;
        self->requestedUnits_.erase(unit);
        if (response) self->saveResponse(*response, filename, unit);
      });
  request->setHttpTimeout(kRequestTimeoutSeconds);
  connection_->sendRequest(request);
  triedNetworkDownload_ = true;
}

void TKVx_CannedVoiceBundleService::saveResponse(const Response& response, const std::string& filename,
                                                 XEJDistanceUnit unit) {
  if (filename.empty()) {
    TKVReportErrorInternal("No save path specified for response: " + response.ShortDebugString());
    return;
  }
  if (!storagePath_ || response.response_size() == 0) return;
  const Response::Response& entry = response.response(0);
  if (entry.response_code() == Response::Response::NOT_MODIFIED && bundleMap_.contains(filename)) {
    bundleMap_[filename].updateUpdateTime(*clock_);
    saveBundleMap();
  }
  if (entry.response_code() != Response::Response::OK || storedHash(filename) == entry.hash()) return;
  TKVScheduleFileIOBlock([weak = weak_from_this(), file = *storagePath_ / filename, entry, filename, unit] {
    const bool wasStored = foundation::IsFile(file);
    dispatch::MainQueue().async(
        [weak, filename, hash = entry.hash(), unit, wasStored, stored = WriteBundle(file, entry.body())] {
          const Ptr self = weak.lock();
          if (self && stored) self->didStoreBundle(filename, hash, unit);
          // Told once: it is fetched again whenever it is wanted, and a full disk refuses it each time. A stored bundle
          // without a record is one that failed to open, or whose record was lost: it is not used either.
          if (self && !stored && !std::exchange(self->reportedStoreFailure_, true)) {
            TKVReportErrorInternal("Voice bundle " + fs::path(filename).filename().string() +
                                   " could not be stored and unpacked; " +
                                   (self->bundleMap_.contains(filename) ? "one stored before stays in use"
                                    : wasStored ? "one stored before cannot be used, so none is used"
                                                : "none was stored before, so none is used"));
          }
        });
  });
}

void TKVx_CannedVoiceBundleService::didStoreBundle(const std::string& filename, uint64_t hash, XEJDistanceUnit unit) {
  updateBundleMapForKey(filename, TKVx_CannedVoiceBundleInfo::create(filename, hash, *clock_), [&](bool updated) {
    // A working bundle of this unit stays in use, so that its clips do not change in the middle of a drive.
    if (updated && (!loadedBundle_ || loadedBundle_->units() != unit || loadedBundle_->hasFailed()))
      open(filename, unit);
  });
}

void TKVx_CannedVoiceBundleService::updateBundleMapForKey(const std::string& key, TKVx_CannedVoiceBundleInfo bundleInfo,
                                                          std::function<void(bool)> completion) {
  bundleMap_[key] = std::move(bundleInfo);
  saveBundleMap();
  if (completion) completion(true);
}

BundleMap TKVx_CannedVoiceBundleService::loadBundleMap(const TKVDUserDefaults& userDefaults) {
  return foundation::UnarchiveObject<BundleMap>(userDefaults.cannedVoiceBundleMap().value_or("")).value_or(BundleMap());
}

void TKVx_CannedVoiceBundleService::saveBundleMap() const {
  userDefaults_->setCannedVoiceBundleMap(foundation::ArchiveObject(bundleMap_));
}

std::optional<TKVx_CannedVoiceBundleInfo> TKVx_CannedVoiceBundleService::cachedVoiceBundleForDistanceUnit(
    XEJDistanceUnit unit) const {
  const std::optional<std::string> key = bundleMapKeyForDistanceUnit(unit);
  const auto record = key ? bundleMap_.find(*key) : bundleMap_.end();
  if (record == bundleMap_.end()) return std::nullopt;
  return record->second;
}

void TKVx_CannedVoiceBundleService::removeBundle(const TKVx_CannedVoiceBundleInfo& record,
                                                 std::function<void(bool)> completion) const {
  if (record.filename.empty()) {
    if (completion) completion(false);
    return;
  }
  TKVScheduleFileIOBlock([storage = storagePath_, filename = record.filename, completion = std::move(completion)] {
    const bool removed = storage && RemoveBundleFolder(*storage, filename);
    if (completion) dispatch::MainQueue().async(std::bind_front(completion, removed));
  });
}

void TKVx_CannedVoiceBundleService::removeOldBundlesWithCompletionHandler(std::function<void(bool)> completion) {
  std::vector<std::string> expired;
  std::erase_if(bundleMap_, [&](const auto& record) {
    if (!record.second.isExpired(clock_->currentTimeMillis())) return false;
    expired.push_back(record.second.filename);
    return true;
  });
  saveBundleMap();
  TKVScheduleFileIOBlock([storage = storagePath_, expired, completion = std::move(completion)] {
    bool removedAll = true;
    for (const std::string& filename : expired) removedAll &= storage && RemoveBundleFolder(*storage, filename);
    if (completion) dispatch::MainQueue().async(std::bind_front(completion, removedAll));
  });
}
