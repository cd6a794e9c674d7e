#include "map_framework/resources/resources.h"

#include <absl/strings/str_format.h>

#include "map_framework/appearance/colors.h"

namespace {

using foundation::Bundle;

struct InstalledRenderer {
  std::mutex mutex;
  TKVResources::VectorImageRenderer render;
};

InstalledRenderer& Renderer() {
  static auto* const renderer = new InstalledRenderer;
  return *renderer;
}

UIImage RenderVectorImage(std::string_view bytes, CGSize size, CGFloat scale) {
  std::unique_lock lock(Renderer().mutex);
  const TKVResources::VectorImageRenderer render = Renderer().render;
  lock.unlock();
  return render ? render(bytes, size, scale) : UIImage();
}

std::optional<std::string_view> FindFile(const Bundle& bundle, std::string_view name, std::string_view extension) {
  if (const auto bytes = bundle.resource(name, extension)) return bytes;
  return bundle.resource(std::string("images/").append(name), extension);
}

UIImage LoadImage(const Bundle& bundle, std::string_view name, CGSize size, CGFloat scale) {
  if (const auto svg = FindFile(bundle, name, "svg")) return RenderVectorImage(*svg, size, scale);
  const UIImage image = UIImage::withData(FindFile(bundle, name, "png").value_or(""));
  return image.resized(size == CGSizeZero ? image.size() : size, scale);
}

}  // namespace

TKVResources::TKVResources(std::optional<Bundle> bundle, size_t imageCacheSize)
    : bundle_(std::move(bundle)), images_(imageCacheSize) {}

void TKVResources::registerStringTable(std::span<const std::string_view> keys, uint32_t tableOffset,
                                       std::string_view tableName) {
  const std::lock_guard lock(mutex_);
  for (const std::string_view key : keys) keys_[tableOffset++] = {std::string(key), std::string(tableName)};
}

void TKVResources::registerStringTable(std::span<const SparseKey> keys, uint32_t tableOffset,
                                       std::string_view tableName) {
  for (const SparseKey& row : keys) registerStringTable(std::span(&row.key, 1), tableOffset + row.position, tableName);
}

std::optional<TKVResources::StringKey> TKVResources::getKey(uint32_t stringID) const {
  const std::lock_guard lock(mutex_);
  const auto entry = keys_.find(stringID);
  return entry == keys_.end() ? std::nullopt : std::optional(entry->second);
}

std::string TKVResources::stringForID(uint32_t id, std::optional<std::string_view> defaultValue) const {
  return lookUp(id, std::nullopt, defaultValue);
}

std::string TKVResources::formatStringForID(uint32_t id, double quantity,
                                            std::optional<std::string_view> defaultValue) const {
  return lookUp(id, quantity, defaultValue);
}

std::string TKVResources::lookUp(uint32_t id, std::optional<double> quantity,
                                 std::optional<std::string_view> defaultValue) const {
  const StringKey name = getKey(id).value_or(StringKey());
  std::optional<std::string> text;
  if (bundle_ && !name.key.empty()) {
    text = quantity ? bundle_->findPluralFormat(name.key, name.table, *quantity)
                    : bundle_->findString(name.key, name.table);
  }
  return text ? *std::move(text) : std::string(defaultValue.value_or(name.key));
}

std::optional<std::string_view> TKVResources::dataForResource(std::string_view name, std::string_view extension) const {
  return bundle_ ? FindFile(*bundle_, name, extension) : std::nullopt;
}

UIImage TKVResources::imageNamed(std::string_view name, CGSize size, const UIColor& tintColor,
                                 const std::optional<Bundle>& bundle, CGFloat scale) const {
  const std::optional<Bundle>& source = bundle ? bundle : bundle_;
  if (!source) return {};
  if (!(scale > 0)) scale = MainScreenScale();
  const std::string key = absl::StrFormat("image/%s/%s/%gx%g@%g/%s", source->name(), name, size.width, size.height,
                                          scale, TKVColorCacheKey(tintColor));
  return cachedImageWithKey(key, [&] { return LoadImage(*source, name, size, scale).withTintColor(tintColor); });
}

UIImage TKVResources::cachedImageWithKey(const std::string& key, const std::function<UIImage()>& producer) const {
  std::unique_lock lock(mutex_);
  if (const UIImage* cached = images_.Find(key)) return *cached;
  lock.unlock();
  UIImage image = producer();
  lock.lock();
  if (image) images_.Insert(key, image);
  return image;
}

void TKVResources::setVectorImageRenderer(VectorImageRenderer renderer) {
  const std::lock_guard lock(Renderer().mutex);
  Renderer().render = std::move(renderer);
}
