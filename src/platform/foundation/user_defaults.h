#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace foundation {

/// Settings that survive a restart. A change is visible at once and reaches the file, atomically, by way of the file
/// queue or at the latest when the store is released. A damaged file reads as empty. Thread-safe.
class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
 public:
  /// The store in the preferences folder.
  static std::shared_ptr<UserDefaults> standard();
  /// Writes the standard store and lets go of it, so that the next use reads the file again.
  static void resetStandard();
  /// A store in the given file; with an empty path it lives in memory only.
  static std::shared_ptr<UserDefaults> create(std::filesystem::path file = {});
  ~UserDefaults();

  /// Adds values that answer for missing keys. They are not saved.
  void registerDefaults(const Value::Dictionary& defaults);

  /// The stored or registered value; null when there is neither.
  Value value(std::string_view key) const;
  bool boolForKey(std::string_view key) const { return value(key).toBool(); }
  int64_t integerForKey(std::string_view key) const { return value(key).toInteger(); }
  double doubleForKey(std::string_view key) const { return value(key).toDouble(); }
  std::optional<std::string> stringForKey(std::string_view key) const { return value(key).toString(); }
  std::optional<Value::Dictionary> dictionaryForKey(std::string_view key) const;

  /// A null value removes the key.
  void set(std::string_view key, Value value);
  void remove(std::string_view key) { set(key, Value()); }

  /// Writes pending changes now. Returns false when the file could not be written.
  bool synchronize();

 private:
  explicit UserDefaults(std::filesystem::path file);

  const std::filesystem::path file_;
  std::mutex fileMutex_;  ///< Taken before `mutex_`; keeps writes in order without blocking readers.
  bool lastWriteFailed_ = false;

  mutable std::mutex mutex_;
  Value::Dictionary stored_;
  Value::Dictionary registered_;
  bool unsaved_ = false;
};

}  // namespace foundation
