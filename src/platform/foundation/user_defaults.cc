#include "platform/foundation/user_defaults.h"

#include <cstdlib>
#include <utility>

#include <absl/strings/str_format.h>
#include <zlib.h>

#include "platform/dispatch/queue.h"
#include "platform/foundation/files.h"
#include "util/logging.h"

namespace foundation {
namespace {

/// Settings files are under a kilobyte; one far beyond that is damaged. Reading stores a value of some 56 bytes for
/// each byte, so this also bounds what a damaged file can take.
constexpr uint64_t kLargestSettingsFile = uint64_t{1} << 20;

struct StandardStore {
  std::mutex mutex;
  std::shared_ptr<UserDefaults> defaults;
};

StandardStore& Standard() {
  static auto* const store = [] {
    std::atexit(UserDefaults::resetStandard);  // The file queue may not get another turn.
    return new StandardStore;
  }();
  return *store;
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standard() {
  std::lock_guard lock(Standard().mutex);
  auto& defaults = Standard().defaults;
  if (!defaults) defaults = create(DirectoryPath(Directory::kPreferences) / "defaults");
  return defaults;
}

void UserDefaults::resetStandard() {
  std::lock_guard lock(Standard().mutex);
  if (const auto defaults = std::exchange(Standard().defaults, nullptr)) defaults->synchronize();
}

std::shared_ptr<UserDefaults> UserDefaults::create(std::filesystem::path file) {
  return std::shared_ptr<UserDefaults>(new UserDefaults(std::move(file)));
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
  const auto bytes = ReadFile(file_, kLargestSettingsFile);
  if (!bytes && !Exists(file_)) return;
  const auto contents = bytes ? ParseValue(*bytes) : std::nullopt;
  if (contents && contents->as<Value::Dictionary>()) {
    stored_ = *contents->as<Value::Dictionary>();
  } else {
    VORBEL_LOG(kWarning) << "Ignoring damaged settings in " << file_;
  }
}

UserDefaults::~UserDefaults() { synchronize(); }

void UserDefaults::registerDefaults(const Value::Dictionary& defaults) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : defaults) registered_[key] = value;
}

Value UserDefaults::value(std::string_view key) const {
  std::lock_guard lock(mutex_);
  for (const auto* dictionary : {&stored_, &registered_}) {
    if (const auto entry = dictionary->find(key); entry != dictionary->end()) return entry->second;
  }
  return {};
}

std::optional<Value::Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
  const Value found = value(key);
  if (const auto* dictionary = found.as<Value::Dictionary>()) return *dictionary;
  return std::nullopt;
}

void UserDefaults::set(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  if (value.isNull()) {
    stored_.erase(std::string(key));
  } else {
    stored_[std::string(key)] = std::move(value);
  }
  if (file_.empty() || std::exchange(unsaved_, true)) return;
  dispatch::FileQueue().async([weakSelf = weak_from_this()] {
    if (const auto self = weakSelf.lock()) self->synchronize();
  });
}

bool UserDefaults::synchronize() {
  std::lock_guard fileLock(fileMutex_);
  std::unique_lock lock(mutex_);
  if (!std::exchange(unsaved_, false) && !lastWriteFailed_) return true;
  const std::string bytes = SerializeValue(stored_);
  const size_t count = stored_.size();
  lock.unlock();
  lastWriteFailed_ = !WriteFileAtomically(file_, bytes);
  if (lastWriteFailed_) {
    VORBEL_LOG(kWarning) << "Could not save settings to " << file_;
  } else {
    // The checksum lets a reader of the log tell which save a file holds.
    const uLong checksum = adler32_z(1, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    VORBEL_LOG(kInfo) << "Saved " << count << " settings to " << file_ << absl::StrFormat(" (Adler-32 %08x)", checksum);
  }
  return !lastWriteFailed_;
}

}  // namespace foundation
