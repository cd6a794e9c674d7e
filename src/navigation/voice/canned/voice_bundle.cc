#include "navigation/voice/canned/voice_bundle.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <absl/strings/str_format.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "map_framework/services/storage.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/zip/zip.h"
#include "util/logging.h"

namespace {

namespace fs = std::filesystem;
using foundation::Value;

/// What tells one archive from another, such as the one that replaces it, whatever its file's times and in any copy of
/// it: its size and checksum. Nothing when it cannot be read.
std::optional<std::string> IdentityOf(const fs::path& zipFile) {
  const util::FileDescriptor file = foundation::OpenFile(zipFile, O_RDONLY);
  if (!file.valid()) return std::nullopt;
  uLong checksum = crc32_z(0, nullptr, 0);
  uint64_t size = 0;
  std::string buffer(size_t{1} << 16, '\0');
  for (ssize_t count; (count = read(file.get(), buffer.data(), buffer.size())) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    checksum = crc32_z(checksum, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<size_t>(count));
    size += static_cast<uint64_t>(count);
  }
  return absl::StrFormat("%d %08x", size, checksum);
}

/// The folder and what it holds as deep as an archive reaches, entered through no link.
bool SyncFolder(const util::FileDescriptor& folder, size_t depth) {
  const std::optional<std::vector<std::string>> names = util::ListFolder(folder);
  if (!names || fsync(folder.get()) != 0) return false;
  bool synced = true;
  for (const std::string& name : *names) {
    struct stat status;
    if (fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(status.st_mode) && depth < zip::kMaxFolderDepth) {
      const util::FileDescriptor below(
          openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      synced = below.valid() && SyncFolder(below, depth + 1) && synced;
    } else if (S_ISREG(status.st_mode)) {
      const util::FileDescriptor file(
          openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      synced = file.valid() && fsync(file.get()) == 0 && synced;
    }
  }
  return synced;
}

bool SyncTree(const fs::path& folder) { return SyncFolder(foundation::OpenFolder(folder, /*create=*/false), 0); }

/// Unpacks the archive beside it unless that was done since it last changed. The list is the archive's first entry, so
/// only a mark written after the last one, once all are on the disk, tells a whole unpacking from one that a crash or a
/// power cut cut short. The mark names the archive it was unpacked from, as times may run backwards or lie ahead.
fs::path UnpackedMark(const fs::path& zipFile) { return zipFile.parent_path() / ".unpacked"; }

/// The most a mark holds.
constexpr uint64_t kLargestMark = 256;

bool IsMarkedAs(const fs::path& zipFile, const std::optional<std::string>& identity) {
  return identity && foundation::ReadFile(UnpackedMark(zipFile), kLargestMark) == identity;
}

/// Removes all but the archive from its folder, whatever an earlier archive, or anyone else, left there and however
/// deep it goes. A link is removed by its name, and named in the log, as it is not what the bundle needs.
bool ClearAllButArchive(const fs::path& zipFile) {
  const util::FileDescriptor folder = foundation::OpenFolder(zipFile.parent_path(), /*create=*/false);
  const std::optional<std::vector<std::string>> names = util::ListFolder(folder);
  if (!names) return false;
  bool cleared = true;
  for (const std::string& name : *names) {
    if (name == zipFile.filename()) continue;
    struct stat status;
    if (fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
      VORBEL_LOG(kError) << "Not used: " << (zipFile.parent_path() / name).string()
                         << " is a link; it is removed, and the voice bundle unpacked in its place";
    }
    cleared = util::RemoveIn(folder, name, zipFile.parent_path() / name) && cleared;
  }
  return cleared;
}

bool Unpack(const fs::path& zipFile) {
  const fs::path folder = zipFile.parent_path();
  const fs::path mark = UnpackedMark(zipFile);
  const std::optional<std::string> identity = IdentityOf(zipFile);
  if (IsMarkedAs(zipFile, identity)) return true;
  foundation::RemovePath(mark);
  return identity && ClearAllButArchive(zipFile) && zip::Extract(zipFile, folder) && SyncTree(folder) &&
         foundation::WriteFileAtomically(mark, *identity);
}

/// A bundle's list of messages is some 15 KB; reading keeps a value of some 56 bytes for each byte of a damaged one.
constexpr uint64_t kLargestMessageList = uint64_t{1} << 20;

std::optional<Value> LoadMessages(const fs::path& zipFile) {
  const fs::path list = zipFile.parent_path() / "messages.plist";
  if (!Unpack(zipFile)) {
    VORBEL_LOG(kError) << "Voice bundle " << zipFile.string() << " could not be unpacked; it is not used";
    foundation::RemovePath(list);  // Nothing of a broken archive is read.
    return std::nullopt;
  }
  const std::optional<std::string> bytes = foundation::ReadFile(list, kLargestMessageList);
  if (!bytes) {
    VORBEL_LOG(kError) << "Voice bundle " << zipFile.string() << " has no message list of at most "
                       << (kLargestMessageList >> 10) << " KiB; it is not used";
    return std::nullopt;
  }
  std::optional<Value> messages = foundation::ParsePropertyList(*bytes);
  if (messages && messages->as<Value::Array>()) return Value(Value::Dictionary{{"messages", *std::move(messages)}});
  return messages && messages->as<Value::Dictionary>() ? std::move(messages) : std::nullopt;
}

template <typename Matches>
const Value* FindEntry(const Value& messages, std::string_view section, Matches matches) {
  const Value* value = messages.find(section);
  const auto* entries = value ? value->as<Value::Array>() : nullptr;
  if (!entries) return nullptr;
  const auto entry = std::ranges::find_if(*entries, matches);
  return entry == entries->end() ? nullptr : &*entry;
}

const Value* EntryWithID(const Value& messages, std::string_view section, std::string_view id) {
  return FindEntry(messages, section, [&](const Value& entry) {
    const Value* value = entry.find("id");
    return !id.empty() && value && value->as<std::string>() && *value->as<std::string>() == id;
  });
}

const Value* EntryForDistance(const Value& messages, int32_t meters) {
  return FindEntry(messages, "distances", [&](const Value& entry) {
    const auto bound = [&](std::string_view key) { return entry.find(key) ? entry.find(key)->toInteger() : 0; };
    return entry.as<Value::Dictionary>() && bound("minimum") <= meters && meters <= bound("maximum");
  });
}

}  // namespace

TKVx_CannedVoiceBundle::Ptr TKVx_CannedVoiceBundle::cannedVoiceBundleFromZipFilePathURL(const fs::path& zipFile,
                                                                                        XEJDistanceUnit units) {
  std::shared_ptr<TKVx_CannedVoiceBundle> bundle(new TKVx_CannedVoiceBundle(zipFile, units));
  bundle->loadBundleWithCompletionHandler([bundle](bool loaded, const Value* messages) {
    bundle->hasFailed_ = !loaded;
    if (messages) bundle->messages_ = *messages;
    foundation::NotificationCenter::defaultCenter().post(
        loaded ? kTKVCannedVoiceBundleLoadSuccess : kTKVCannedVoiceBundleLoadFailure, bundle.get());
  });
  return bundle;
}

void TKVx_CannedVoiceBundle::loadBundleWithCompletionHandler(LoadCompletion completion) const {
  TKVScheduleFileIOBlock([zipFile = zipFile_, completion = std::move(completion)] {
    dispatch::MainQueue().async([completion, messages = LoadMessages(zipFile)] {
      if (completion) completion(messages.has_value(), messages ? &*messages : nullptr);
    });
  });
}

TKVx_MessageData TKVx_CannedVoiceBundle::messageDataForCannedMessage(const TKVx_CannedSpokenMessage& message) const {
  if (const auto* leaf = message.as<TKVx_CannedSpokenPredefinedMessage>())
    return messageDataForPredefinedMessage(*leaf);
  if (const auto* leaf = message.as<TKVx_CannedSpokenStepMessage>()) return messageDataForStepMessage(*leaf);
  if (const auto* leaf = message.as<TKVx_CannedSpokenCannedMessage>()) return messageDataForCannedSpokenMessage(*leaf);
  if (const auto* leaf = message.as<TKVx_CannedSpokenDistanceMessage>()) return messageDataForDistanceMessage(*leaf);
  return {};
}

TKVx_MessageData TKVx_CannedVoiceBundle::messageDataForCannedSpokenMessage(
    const TKVx_CannedSpokenCannedMessage& message) const {
  if (!messages_) return {};
  return messageDataForEntry(EntryWithID(*messages_, "messages", std::to_string(message.cannedMessageId)));
}

TKVx_MessageData TKVx_CannedVoiceBundle::messageDataForStepMessage(const TKVx_CannedSpokenStepMessage& message) const {
  if (!messages_) return {};
  return messageDataForEntry(EntryWithID(*messages_, "maneuvers", std::to_string(message.manueverID)));
}

TKVx_MessageData TKVx_CannedVoiceBundle::messageDataForPredefinedMessage(
    const TKVx_CannedSpokenPredefinedMessage& message) const {
  const std::optional<std::string> id = typeIDForPredefinedMessageType(message.predefinitionType);
  if (!messages_ || !id) return {};
  return messageDataForEntry(EntryWithID(*messages_, "predefineds", *id));
}

TKVx_MessageData TKVx_CannedVoiceBundle::messageDataForDistanceMessage(
    const TKVx_CannedSpokenDistanceMessage& message) const {
  if (!messages_) return {};
  return messageDataForEntry(EntryForDistance(*messages_, message.meters));
}

TKVx_MessageData TKVx_CannedVoiceBundle::messageDataForEntry(const Value* entry) const {
  if (!entry) return {};
  const Value* filename = entry->find("filename");
  if (!filename) return messageDataForFilename(std::nullopt);
  const auto* name = filename->as<std::string>();
  return name ? messageDataForFilename(*name) : TKVx_MessageData();
}

TKVx_MessageData TKVx_CannedVoiceBundle::messageDataForFilename(const std::optional<std::string>& filename) const {
  if (!filename) return {.suppressed = true};
  return TKVx_MessageData::messageDataFromFilePathURL(fullPathForFilename(*filename));
}

std::optional<std::string> TKVx_CannedVoiceBundle::typeIDForPredefinedMessageType(CannedPredefinitionType type) {
  const std::string_view name = CannedPredefinitionName(type);
  return name.empty() ? std::nullopt : std::optional<std::string>(name);
}

std::optional<fs::path> TKVx_CannedVoiceBundle::fullPathForFilename(const std::string& filename) const {
  return zip::PathWithin(folder_, filename);
}

bool TKVx_CannedVoiceBundle::forgetUnpackingOfZipFile(const fs::path& zipFile) {
  return foundation::RemovePath(UnpackedMark(zipFile));
}

bool TKVx_CannedVoiceBundle::hasUnzippedCurrentBundleAlready() const {
  return IsMarkedAs(zipFile_, IdentityOf(zipFile_));
}
