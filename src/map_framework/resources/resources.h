#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/bundle.h"
#include "platform/graphics/image.h"
#include "util/lru_cache.h"

/// The texts, images and files of one bundle. Texts are read by number. Thread-safe.
class TKVResources {
 public:
  /// Where the text of a numbered string lives: its key in a named table of the bundle.
  struct StringKey {
    std::string key;
    std::string table;

    bool operator==(const StringKey&) const = default;
  };

  /// A row of a table with gaps: the key's ID is the table's offset plus `position`.
  struct SparseKey {
    uint32_t position;
    std::string_view key;
  };

  /// Draws an SVG file at a size in points, or at its own for 0 x 0.
  using VectorImageRenderer = std::function<UIImage(std::string_view bytes, CGSize size, CGFloat scale)>;

  /// Without a bundle nothing is found.
  TKVResources(std::optional<foundation::Bundle> bundle, size_t imageCacheSize);
  virtual ~TKVResources() = default;

  const std::optional<foundation::Bundle>& bundle() const { return bundle_; }

  /// From now on the ID `tableOffset` + i names `keys[i]` in the strings table `tableName`.
  void registerStringTable(std::span<const std::string_view> keys, uint32_t tableOffset, std::string_view tableName);
  void registerStringTable(std::span<const SparseKey> keys, uint32_t tableOffset, std::string_view tableName);
  /// The key and the strings table that `stringID` names; none when it names nothing.
  std::optional<StringKey> getKey(uint32_t stringID) const;

  /// The localized text; failing that the default, then the key, then nothing.
  std::string stringForID(uint32_t id, std::optional<std::string_view> defaultValue = std::nullopt) const;
  /// The plural form that fits the quantity, not yet filled in, with the same fallbacks.
  std::string formatStringForID(uint32_t id, double quantity,
                                std::optional<std::string_view> defaultValue = std::nullopt) const;

  /// The file "<name>.<extension>" at the top of the bundle or in its images/ folder.
  std::optional<std::string_view> dataForResource(std::string_view name, std::string_view extension) const;

  /// The SVG or PNG file of that name in `bundle` (none: this object's), tinted if a tint is given.
  /// Size 0 x 0 is the image's own, scale 0 the screen's. No image when there is no such file.
  UIImage imageNamed(std::string_view name, CGSize size = {}, const UIColor& tintColor = {},
                     const std::optional<foundation::Bundle>& bundle = std::nullopt, CGFloat scale = 0) const;
  /// On a miss `producer` runs at once, with no lock held, and any image it gives is kept.
  UIImage cachedImageWithKey(const std::string& key, const std::function<UIImage()>& producer) const;

  /// SVG is drawn by a layer above this one. Until it installs its renderer, such files give no image.
  static void setVectorImageRenderer(VectorImageRenderer renderer);

 private:
  std::string lookUp(uint32_t id, std::optional<double> quantity, std::optional<std::string_view> defaultValue) const;

  const std::optional<foundation::Bundle> bundle_;
  mutable std::mutex mutex_;
  std::map<uint32_t, StringKey> keys_;
  mutable util::LruCache<std::string, UIImage> images_;
};
