#include "kits/style/network_images/network_image.h"

#include <cmath>

#include <absl/hash/hash.h>
#include <absl/strings/match.h>
#include <absl/strings/str_format.h>

#include "platform/dispatch/queue.h"
#include "platform/foundation/archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/context.h"

/// What tells the thumbnail's handling from the full image's.
struct TKVx_OBRNetworkImage::Kind {
  const char* label;
  const char* successNotification;
  const char* failureNotification;
  CGSize Options::* maxSize;
};

const TKVx_OBRNetworkImage::Kind TKVx_OBRNetworkImage::kThumbnail = {
    "thumbnail", TKVx_kOBRNetworkImageThumbnailFetchDidSucceed, TKVx_kOBRNetworkImageThumbnailFetchDidFail,
    &Options::maxThumbnailSize};
const TKVx_OBRNetworkImage::Kind TKVx_OBRNetworkImage::kFullImage = {
    "image", TKVx_kOBRNetworkImageFullImageFetchDidSucceed, TKVx_kOBRNetworkImageFullImageFetchDidFail,
    &Options::maxFullimageSize};

namespace {

foundation::Error NetworkImageError(int64_t code) { return {TKVx_kOBRNetworkImageErrorDomain, code}; }

foundation::Error ImageCreationError(std::string data) {
  foundation::Error error = NetworkImageError(TKVx_kOBRNetworkImageImageCreationError);
  if (!data.empty()) error.userInfo[TKVx_kOBRNetworkImageDataKey] = std::move(data);
  return error;
}

std::string_view LastPathComponent(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  return url.substr(url.rfind('/') + 1);
}

UIImage Resample(const UIImage& source, CGSize limit, CGFloat scale, bool transparent) {
  const UIImage image(source.bitmap(), scale);
  const CGSize size = image.size();
  const CGFloat ratio = std::min(limit.width / size.width, limit.height / size.height);
  if (!(ratio < 1)) return image;
  // The slack keeps the side that meets the limit from being rounded down a whole point.
  const auto shrunk = [&](CGFloat length) { return std::max(1.0, std::trunc(length * ratio + 1e-9)); };
  const CGRect frame(0, 0, shrunk(size.width), shrunk(size.height));
  return RenderImage(frame.size, scale, [&](CGContext& context) {
    if (!transparent) context.fillRect(frame);
    context.drawImage(image, frame);
  });
}

}  // namespace

TKVx_OBRNetworkImage::Slot::Slot(const Kind& kind, OBRImageRequest original)
    : kind(kind), request(requestWithSecureURLForRequest(std::move(original))), url(request.http.url) {}

TKVx_OBRNetworkImage::TKVx_OBRNetworkImage() : TKVx_OBRNetworkImage(Source()) {}

TKVx_OBRNetworkImage::TKVx_OBRNetworkImage(Source source)
    : full_(kFullImage, std::move(source.fullImageRequest)),
      thumbnail_(kThumbnail, std::move(source.thumbnailRequest)),
      contextURL_(std::move(source.contextURL)),
      index_(source.index),
      title_(std::move(source.title)),
      subtitle_(std::move(source.subtitle)) {}

std::string TKVx_OBRNetworkImage::cacheKeyForImageURL(std::string_view url, CGSize maxSize) {
  return absl::StrFormat("%s;%f;%f", url, maxSize.width, maxSize.height);
}

const std::string& TKVx_OBRNetworkImage::rawImageData() {
  if (rawImageData_.empty()) readFromCache(full_);
  return rawImageData_;
}

UIImage TKVx_OBRNetworkImage::imageOf(Slot& slot) {
  if (!slot.image) readFromCache(slot);
  return slot.image;
}

void TKVx_OBRNetworkImage::readFromCache(Slot& slot) {
  const std::shared_ptr<TKVx_OBRCache> cache = imageCache();
  if (!cache) return;
  std::optional<OBRCachedObject> object =
      cache->objectForKey(cacheKeyForImageURL(slot.url, options_.*slot.kind.maxSize));
  if (!object) return;
  slot.image = object->image ? object->image : UIImage::withData(object->data, MainScreenScale());
  if (&slot == &full_ && !object->data.empty()) rawImageData_ = std::move(object->data);
}

bool TKVx_OBRNetworkImage::fetch(Slot& slot) {
  if (imageOf(slot)) {
    sendNotification(slot.kind.successNotification);
    return false;
  }
  if (!slot.fetcher.expired()) return false;
  const bool hasRequest = !slot.request.http.url.empty();
  if (!hasRequest || (slot.failed && !options_.allowFetchRetriesForFailures)) {
    sendNotification(
        slot.kind.failureNotification,
        NetworkImageError(hasRequest ? TKVx_kOBRNetworkFetchAlreadyFailedError : TKVx_kOBRNetworkNilRequestError));
    return false;
  }

  const auto fetcher = fetcherForRequest(slot.request);
  fetcher->setComment(absl::StrFormat("%s: %s", slot.kind.label, LastPathComponent(slot.url)));
  if (&slot == &thumbnail_ && absl::StartsWithIgnoreCase(slot.url, "data:")) fetcher->setAllowLocalhostRequest(true);
  slot.fetcher = fetcher;
  fetcher->beginFetch([weakSelf = weak_from_this(), &slot](std::optional<std::string> data,
                                                           const std::optional<foundation::Error>& error) {
    const auto self = weakSelf.lock();
    if (!self) return;
    slot.fetcher.reset();
    if (error) return self->didFail(slot, *error);
    self->didDownload(slot, std::move(data).value_or(""));
  });
  return true;
}

void TKVx_OBRNetworkImage::stopFetchingImages() {
  for (Slot* slot : {&full_, &thumbnail_}) {
    if (const auto fetcher = slot->fetcher.lock()) fetcher->stopFetching();
    slot->fetcher.reset();
  }
}

std::shared_ptr<TKVx_KJTSessionFetcher> TKVx_OBRNetworkImage::fetcherForRequest(const OBRImageRequest& request) const {
  const bool hasOwnService = options_.fetcherService != nullptr;
  const FetcherService service = hasOwnService ? options_.fetcherService : defaultHTTPFetcherService();
  const auto fetcher = service->fetcherWithRequest(request.http);
  if (!hasOwnService && options_.authorizer && service == fallbackHTTPFetcherService())
    fetcher->setAuthorizer(options_.authorizer);
  if ((hasOwnService && request.allowsInsecureLoad) || !forcesSecureImageLoads())
    fetcher->setAllowedInsecureSchemes({"http"});
  return fetcher;
}

void TKVx_OBRNetworkImage::didDownload(Slot& slot, std::string data) {
  const UIImage image = UIImage::withData(data, MainScreenScale());
  if (!image) {
    slot.image = {};
    return didFail(slot, ImageCreationError(std::move(data)));
  }
  if (&slot == &full_) rawImageData_ = data;

  const CGSize maxSize = options_.*slot.kind.maxSize;
  if (maxSize.isEmpty()) return didLoad(slot, image, std::move(data), maxSize);
  if (!options_.allowResizeAsynchronously) return didLoad(slot, resampleImage(image, maxSize), "", maxSize);
  dispatch::GlobalQueue().async(
      [self = shared_from_this(), &slot, image, maxSize, transparent = options_.allowTransparentResize]() mutable {
        dispatch::MainQueue().async(
            [self = std::move(self), &slot, maxSize, shrunk = Resample(image, maxSize, image.scale(), transparent)] {
              self->didLoad(slot, shrunk, "", maxSize);
            });
      });
}

void TKVx_OBRNetworkImage::didLoad(Slot& slot, const UIImage& image, std::string data, CGSize maxSize) {
  if (const std::shared_ptr<TKVx_OBRCache> cache = imageCache()) {
    cache->setObject(maxSize == CGSizeZero ? OBRCachedObject{.data = std::move(data)} : OBRCachedObject{.image = image},
                     cacheKeyForImageURL(slot.url, maxSize));
  }
  slot.image = image;
  sendNotification(slot.kind.successNotification);
}

void TKVx_OBRNetworkImage::didFail(Slot& slot, foundation::Error error) {
  slot.failed = true;
  sendNotification(slot.kind.failureNotification, std::move(error));
}

void TKVx_OBRNetworkImage::sendNotification(const char* name, std::optional<foundation::Error> error) {
  foundation::Notification notification = {name, this};
  if (error) notification.userInfo[TKVx_kOBRNetworkImageErrorKey] = *std::move(error);
  const auto post = [self = shared_from_this(), notification] {
    foundation::NotificationCenter::defaultCenter().post(notification);
  };
  if (options_.loadImageImmediately) return post();
  dispatch::MainQueue().async(post);
}

UIImage TKVx_OBRNetworkImage::resampleImage(const UIImage& image, CGSize size, CGFloat scale) const {
  return Resample(image, size, scale > 0 ? scale : MainScreenScale(), options_.allowTransparentResize);
}

TKVx_OBRNetworkImage::Source TKVx_OBRNetworkImage::source() const {
  return {{{full_.url}}, {{thumbnail_.url}}, contextURL_, index_, title_, subtitle_};
}

bool TKVx_OBRNetworkImage::isEqual(const TKVx_OBRNetworkImage& other) const {
  const std::type_info& base = typeid(TKVx_OBRNetworkImage);
  const bool related = typeid(*this) == typeid(other) || typeid(*this) == base || typeid(other) == base;
  return related && full_.url == other.full_.url && thumbnail_.url == other.thumbnail_.url &&
         contextURL_ == other.contextURL_;
}

size_t TKVx_OBRNetworkImage::hash() const { return absl::HashOf(contextURL_, thumbnail_.url, full_.url); }

void TKVx_OBRNetworkImage::fields(foundation::Archive& archive) {
  archive("kOBRNetworkImageContextURLKey", contextURL_);
  archive("kOBRNetworkImageFullImageURLKey", full_.url);
  archive("kOBRNetworkImageThumbnailURLKey", thumbnail_.url);
  archive("kOBRNetworkImageTitleKey", title_);
  archive("kOBRNetworkImageSubtitleKey", subtitle_);
  archive("kOBRNetworkImageIndexKey", index_);
}

bool TKVx_OBRCachedNetworkImage::cacheContainsImageWithURL(std::string_view url, CGSize maxSize) {
  const std::shared_ptr<TKVx_OBRCache> cache = defaultCacheProvider()->cache();
  return cache && cache->objectForKey(cacheKeyForImageURL(url, maxSize));
}

std::shared_ptr<TKVx_OBRCache> TKVx_OBRCachedNetworkImage::imageCache() {
  if (!backingCache_) backingCache_ = defaultCacheProvider()->cache();
  return backingCache_;
}

TKVx_OBRPreloadedNetworkImage::TKVx_OBRPreloadedNetworkImage(const UIImage& fullImage, const UIImage& thumbnailImage) {
  setFullImage(fullImage ? fullImage : thumbnailImage);
  setThumbnail(thumbnailImage ? thumbnailImage : fullImage);
}

std::shared_ptr<TKVx_OBRNetworkImage> TKVx_XEJCreateFullImageOBRNetworkImage(
    std::string fullImageURL, std::string thumbnailURL, TKVx_OBRNetworkImage::FetcherService service, int64_t index,
    bool cached, bool loadImmediately) {
  TKVx_OBRNetworkImage::Source source = {.thumbnailRequest = {{std::move(thumbnailURL)}}, .index = index};
  if (cached) source.fullImageRequest.http.url = std::move(fullImageURL);
  const auto image =
      cached ? std::make_shared<TKVx_OBRCachedNetworkImage>(source) : std::make_shared<TKVx_OBRNetworkImage>(source);
  image->options().fetcherService = std::move(service);
  image->options().loadImageImmediately = loadImmediately;
  return image;
}

std::shared_ptr<TKVx_OBRNetworkImage> TKVx_XEJCreateOBRNetworkImageForThumbnail(
    std::string thumbnailURL, TKVx_OBRNetworkImage::FetcherService service, int64_t index, bool cached,
    bool loadImmediately) {
  return TKVx_XEJCreateFullImageOBRNetworkImage("", std::move(thumbnailURL), std::move(service), index, cached,
                                                loadImmediately);
}
