#include "kits/style/rtl/text_direction.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "platform/dispatch/clock.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/date.h"
#include "platform/foundation/files.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/unicode.h"

using foundation::Value;

namespace {

/// In the file, a text's expiry is kept under the text with this suffix.
constexpr char kExpirySuffix[] = "$$Expire";
constexpr double kLifetimeSeconds = 30 * 24 * 3600;
/// A text takes some 150 bytes of the file, so that this is some 14,000 texts seen within a lifetime, far more than
/// the names a month of driving shows. Reading takes up to some 60 times the file's size, so a larger one is not read.
constexpr uint64_t kLargestCacheFile = uint64_t{2} << 20;

constexpr char32_t kLeftToRightEmbedding = 0x202A;
constexpr char32_t kRightToLeftEmbedding = 0x202B;
constexpr char32_t kPopDirectionalFormatting = 0x202C;

std::filesystem::path CacheFile() {
  return foundation::DirectoryPath(foundation::Directory::kCaches) / "rtlcache.plist";
}

XEJLanguageDirection DetectDirection(std::string_view text) {
  ptrdiff_t rightToLeftLead = 0;
  for (const char32_t character : foundation::ToCodePoints(text)) {
    const UCharDirection direction = u_charDirection(static_cast<UChar32>(character));
    if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) ++rightToLeftLead;
    if (direction == U_LEFT_TO_RIGHT) --rightToLeftLead;
  }
  return rightToLeftLead > 0 ? XEJLanguageDirection::kRightToLeft : XEJLanguageDirection::kLeftToRight;
}

}  // namespace

std::shared_ptr<LanguageDirectionCache> LanguageDirectionCache::load() {
  std::shared_ptr<LanguageDirectionCache> cache(new LanguageDirectionCache());
  const Value stored = foundation::ParsePropertyList(foundation::ReadFile(CacheFile(), kLargestCacheFile).value_or(""))
                           .value_or(Value());
  if (const auto* dictionary = stored.as<Value::Dictionary>()) {
    for (const auto& [text, direction] : *dictionary) {
      const Value* expiry = stored.find(text + kExpirySuffix);
      if (expiry)
        cache->entries_[text] = {static_cast<XEJLanguageDirection>(direction.toInteger()), expiry->toDouble()};
    }
  }
  return cache;
}

XEJLanguageDirection LanguageDirectionCache::directionOf(std::string_view text) {
  const std::lock_guard lock(mutex_);
  if (const auto hit = entries_.find(text); hit != entries_.end()) return hit->second.direction;

  const double now = foundation::SecondsSince1970(dispatch::Now());
  const auto expired =
      std::ranges::find_if(entries_, [now](const auto& entry) { return entry.second.expirySeconds < now; });
  if (expired != entries_.end()) entries_.erase(expired);

  const XEJLanguageDirection direction = DetectDirection(text);
  entries_.emplace(text, Entry{direction, now + kLifetimeSeconds});
  scheduleWrite();
  return direction;
}

bool LanguageDirectionCache::contains(std::string_view text) const {
  const std::lock_guard lock(mutex_);
  return entries_.contains(text);
}

void LanguageDirectionCache::clear() {
  const std::lock_guard lock(mutex_);
  entries_.clear();
  scheduleWrite();
}

void LanguageDirectionCache::scheduleWrite() {
  // A serial queue, so that an older snapshot never overwrites a newer one.
  dispatch::FileQueue().async([self = shared_from_this()] { self->write(); });
}

void LanguageDirectionCache::write() const {
  Value::Dictionary snapshot;
  {
    const std::lock_guard lock(mutex_);
    for (const auto& [text, entry] : entries_) {
      snapshot[text] = static_cast<int>(entry.direction);
      snapshot[text + kExpirySuffix] = entry.expirySeconds;
    }
  }
  foundation::WriteFileAtomically(CacheFile(), foundation::PropertyListXML(std::move(snapshot)));
}

LanguageDirectionCache& TKVx_XEJLanguageDirectionCache() {
  static const auto* const cache = new std::shared_ptr(LanguageDirectionCache::load());
  return **cache;
}

void TKVx_XEJRTLLanguageDirectionWriteCacheToDisk() { TKVx_XEJLanguageDirectionCache().scheduleWrite(); }

void TKVx_XEJRTLClearLanguageDirectionsCache() { TKVx_XEJLanguageDirectionCache().clear(); }

XEJLanguageDirection TKVx_XEJLanguageDirectionOfString(std::string_view text) {
  return TKVx_XEJLanguageDirectionCache().directionOf(text);
}

std::string TKVx_XEJDirectionalStringFromString(std::string_view text, XEJLanguageDirection direction) {
  using enum XEJLanguageDirection;
  if (direction != kLeftToRight && direction != kRightToLeft) return std::string(text);
  const char32_t embedding = direction == kRightToLeft ? kRightToLeftEmbedding : kLeftToRightEmbedding;
  return foundation::FromCodePoints(embedding + foundation::ToCodePoints(text) + kPopDirectionalFormatting);
}

std::string TKVx_XEJUnicodeWrap(std::string_view text) {
  return TKVx_XEJDirectionalStringFromString(text, TKVx_XEJLanguageDirectionOfString(text));
}
