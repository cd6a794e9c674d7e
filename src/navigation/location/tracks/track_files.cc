#include <iterator>
#include <system_error>

#include "map_framework/services/storage.h"
#include "navigation/location/tracks/track_location_source.h"
#include "navigation/location/tracks/track_names.h"
#include "platform/foundation/application.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kRememberedTracks = 3;

foundation::Value::Array StoredTrackNames() {
  const foundation::Value stored = TKVx_InjectStandardUserDefaults()->value(kTrackPlaybackLastTracksDefaultKey);
  const auto* names = stored.as<foundation::Value::Array>();
  return names ? *names : foundation::Value::Array();
}

/// The user's own documents, where the temporary folder lies below a home such as "/home/name". Otherwise empty.
fs::path HomeDocumentsFolder() {
  constexpr int kHomeComponents = 3;
  const fs::path temporary = TKVDirectoryURL(foundation::Directory::kTemporary);
  if (std::distance(temporary.begin(), temporary.end()) < kHomeComponents) return {};
  fs::path home;
  auto component = temporary.begin();
  for (int i = 0; i < kHomeComponents; ++i) home /= *component++;
  return home / "Documents";
}

}  // namespace

std::vector<fs::path> TKVx_TrackLocationSource::lastTracksPlayed() {
  std::vector<fs::path> files;
  for (const foundation::Value& name : StoredTrackNames()) {
    if (const LogURL file = logURLForTrackName(name.toString().value_or(""))) files.push_back(*file);
  }
  return files;
}

void TKVx_TrackLocationSource::updateLastTrackPlayed(const LogURL& url) {
  if (!url || !url->has_filename()) return;
  foundation::Value::Array names = {foundation::Value(url->filename().string())};
  for (const foundation::Value& name : StoredTrackNames()) {
    if (names.size() < kRememberedTracks && name != names.front()) names.push_back(name);
  }
  TKVx_InjectStandardUserDefaults()->set(kTrackPlaybackLastTracksDefaultKey, std::move(names));
}

TKVx_TrackLocationSource::LogURL TKVx_TrackLocationSource::logURLForTrackName(std::string_view name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  for (const fs::path& folder : {foundation::Application::shared().info().resourcePath,
                                 TKVDirectoryURL(foundation::Directory::kDocuments), HomeDocumentsFolder()}) {
    std::error_code ignored;
    if (!folder.empty() && fs::exists(folder / name, ignored)) return folder / name;
  }
  return std::nullopt;
}
