#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "kits/style/rtl/layout_direction.h"

/// Remembers the writing direction of texts for 30 days, across restarts. Thread-safe.
class LanguageDirectionCache : public std::enable_shared_from_this<LanguageDirectionCache> {
 public:
  /// Starts from the cache file, or empty when that cannot be read.
  static std::shared_ptr<LanguageDirectionCache> load();

  /// A text not seen before also evicts one expired entry and schedules a write.
  XEJLanguageDirection directionOf(std::string_view text);
  bool contains(std::string_view text) const;
  void clear();
  /// Writes the cache file in the background.
  void scheduleWrite();

 private:
  struct Entry {
    XEJLanguageDirection direction;
    double expirySeconds;  ///< Since 1970.
  };

  LanguageDirectionCache() = default;
  void write() const;

  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
};

LanguageDirectionCache& TKVx_XEJLanguageDirectionCache();
void TKVx_XEJRTLLanguageDirectionWriteCacheToDisk();
void TKVx_XEJRTLClearLanguageDirectionsCache();

/// The direction of the script most of the text is in; left to right when there is no telling.
XEJLanguageDirection TKVx_XEJLanguageDirectionOfString(std::string_view text);
/// The text between the Unicode marks that embed it in the direction; unchanged for an unknown one.
std::string TKVx_XEJDirectionalStringFromString(std::string_view text, XEJLanguageDirection direction);
/// The text embedded in its own direction, so that it reads properly inside a sentence of the other.
std::string TKVx_XEJUnicodeWrap(std::string_view text);
