#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kits/style/network_images/image_cache.h"
#include "map_framework/services/network/session_fetcher.h"

// Posted on the default centre. The sender is the `const TKVx_OBRNetworkImage*`, and a failure carries a
// `foundation::Error` under the error key.
inline constexpr char TKVx_kOBRNetworkImageThumbnailFetchDidSucceed[] = "kOBRNetworkImageThumbnailFetchDidSucceed";
inline constexpr char TKVx_kOBRNetworkImageThumbnailFetchDidFail[] = "kOBRNetworkImageThumbnailFetchDidFail";
inline constexpr char TKVx_kOBRNetworkImageFullImageFetchDidSucceed[] = "kOBRNetworkImageFullImageFetchDidSucceed";
inline constexpr char TKVx_kOBRNetworkImageFullImageFetchDidFail[] = "kOBRNetworkImageFullImageFetchDidFail";
inline constexpr char TKVx_kOBRNetworkImageErrorKey[] = "error";

inline constexpr char TKVx_kOBRNetworkImageErrorDomain[] = "com.vorbel.OBRNetworkImage";
inline constexpr int64_t TKVx_kOBRNetworkImageCookieStorageUnset = -1;
inline constexpr int64_t TKVx_kOBRNetworkImageImageCreationError = -3001;
inline constexpr int64_t TKVx_kOBRNetworkNilRequestError = -3002;
inline constexpr int64_t TKVx_kOBRNetworkFetchAlreadyFailedError = -3003;
/// Holds the bytes that did not decode, in an image-creation error.
inline constexpr char TKVx_kOBRNetworkImageDataKey[] = "data";

/// A request for a picture. An empty URL is no request.
struct OBRImageRequest {
  TKVHTTPRequest http = {};
  /// Lets it go over plain HTTP, through an image's own fetcher service.
  bool allowsInsecureLoad = false;
};

/// A picture that a gallery can show.
class TKVx_OBRViewableImage {
 public:
  virtual ~TKVx_OBRViewableImage() = default;

  virtual UIImage thumbnail() = 0;
  virtual UIImage fullImage() = 0;
  /// The full image's file, where it is still at hand.
  virtual const std::string& rawImageData() = 0;
  /// These return whether a fetch was started.
  virtual bool fetchThumbnail() = 0;
  virtual bool fetchFullImage() = 0;

  virtual const std::string& title() const = 0;
  virtual const std::string& subtitle() const = 0;
  virtual const std::string& contextURL() const = 0;
  virtual int64_t index() const = 0;
};

/// A picture on a server, as a thumbnail and a full image that are each fetched once. The outcome of a fetch is
/// announced by notification. Own it with a shared pointer, and use it on the main thread.
class TKVx_OBRNetworkImage : public TKVx_OBRViewableImage, public std::enable_shared_from_this<TKVx_OBRNetworkImage> {
 public:
  using FetcherService = std::shared_ptr<TKVx_KJTSessionFetcherService>;

  /// Where the picture comes from and what it shows.
  struct Source {
    OBRImageRequest fullImageRequest = {};
    OBRImageRequest thumbnailRequest = {};
    /// The page that the picture belongs to.
    std::string contextURL = {};
    /// Its position in its gallery.
    int64_t index = 0;
    std::string title = {};
    std::string subtitle = {};
  };

  /// How the picture is fetched and how large it may be kept.
  struct Options {
    /// Null is the default service.
    FetcherService fetcherService;
    /// Used only with the fallback service.
    TKVx_KJTSessionFetcher::Authorizer authorizer;
    /// Larger downloads are shrunk to fit, unless the size is empty.
    CGSize maxFullimageSize;
    CGSize maxThumbnailSize;
    /// Posts notifications at once, not on a later turn of the main queue.
    bool loadImageImmediately = false;
    bool allowResizeAsynchronously = false;
    bool allowTransparentResize = false;
    bool allowFetchRetriesForFailures = false;
  };

  TKVx_OBRNetworkImage();
  explicit TKVx_OBRNetworkImage(Source source);
  ~TKVx_OBRNetworkImage() override { stopFetchingImages(); }

  /// On at first: plain HTTP is rewritten to HTTPS, or refused.
  static bool forcesSecureImageLoads();
  static void setForcesSecureImageLoads(bool forces);
  static OBRImageRequest requestWithSecureURLForRequest(OBRImageRequest request);
  static FetcherService defaultHTTPFetcherService();
  static void setDefaultHTTPFetcherService(FetcherService service);
  static FetcherService fallbackHTTPFetcherService();
  static std::string cacheKeyForImageURL(std::string_view url, CGSize maxSize);

  Options& options() { return options_; }

  // The three getters look in the cache when they hold nothing.
  UIImage thumbnail() override { return imageOf(thumbnail_); }
  UIImage fullImage() override { return imageOf(full_); }
  const std::string& rawImageData() override;
  void setThumbnail(UIImage image) { thumbnail_.image = std::move(image); }
  void setFullImage(UIImage image) { full_.image = std::move(image); }
  void setRawImageData(std::string data) { rawImageData_ = std::move(data); }

  bool fetchThumbnail() override { return fetch(thumbnail_); }
  bool fetchFullImage() override { return fetch(full_); }
  /// Nothing is posted for the fetches that were running.
  void stopFetchingImages();

  const std::string& thumbnailURL() const { return thumbnail_.url; }
  const std::string& fullImageURL() const { return full_.url; }
  const OBRImageRequest& thumbnailURLRequest() const { return thumbnail_.request; }
  const OBRImageRequest& fullImageURLRequest() const { return full_.request; }
  const std::string& title() const override { return title_; }
  const std::string& subtitle() const override { return subtitle_; }
  const std::string& contextURL() const override { return contextURL_; }
  int64_t index() const override { return index_; }
  void setIndex(int64_t index) { index_ = index; }

  /// Shrunk to fit `size`, in whole points, and never enlarged. Scale 0 is the screen's.
  UIImage resampleImage(const UIImage& image, CGSize size, CGFloat scale = 0) const;
  /// Null, unless the class caches its images.
  virtual std::shared_ptr<TKVx_OBRCache> imageCache() { return nullptr; }

  /// A new picture of the same class with the same URLs and captions, but none of the images or options.
  virtual std::shared_ptr<TKVx_OBRNetworkImage> copy() const {
    return std::make_shared<TKVx_OBRNetworkImage>(source());
  }
  /// Pictures of related classes are equal when their URLs are.
  bool isEqual(const TKVx_OBRNetworkImage& other) const;
  size_t hash() const;
  /// A decoded picture has URLs but no requests: it can use the cache, but not fetch.
  void fields(foundation::Archive& archive);

 protected:
  Source source() const;

 private:
  struct Kind;
  /// The thumbnail or the full image.
  struct Slot {
    Slot(const Kind& kind, OBRImageRequest request);

    const Kind& kind;
    OBRImageRequest request;
    std::string url;
    UIImage image;
    std::weak_ptr<TKVx_KJTSessionFetcher> fetcher;
    bool failed = false;
  };

  static const Kind kThumbnail;
  static const Kind kFullImage;

  UIImage imageOf(Slot& slot);
  void readFromCache(Slot& slot);
  bool fetch(Slot& slot);
  std::shared_ptr<TKVx_KJTSessionFetcher> fetcherForRequest(const OBRImageRequest& request) const;
  void didDownload(Slot& slot, std::string data);
  /// `data` is the image's file, or empty when the image was resampled.
  void didLoad(Slot& slot, const UIImage& image, std::string data, CGSize maxSize);
  void didFail(Slot& slot, foundation::Error error);
  void sendNotification(const char* name, std::optional<foundation::Error> error = std::nullopt);

  Slot full_;
  Slot thumbnail_;
  std::string rawImageData_;
  std::string contextURL_;
  int64_t index_;
  std::string title_;
  std::string subtitle_;
  Options options_;
};

/// Shares its images with other pictures through a cache.
class TKVx_OBRCachedNetworkImage : public TKVx_OBRNetworkImage {
 public:
  using TKVx_OBRNetworkImage::TKVx_OBRNetworkImage;

  static std::shared_ptr<TKVx_OBRCacheProvider> defaultCacheProvider();
  /// Null restores the shared provider.
  static void setDefaultCacheProvider(std::shared_ptr<TKVx_OBRCacheProvider> provider);
  static bool cacheContainsImageWithURL(std::string_view url, CGSize maxSize);

  void setBackingCache(std::shared_ptr<TKVx_OBRCache> cache) { backingCache_ = std::move(cache); }
  std::shared_ptr<TKVx_OBRCache> imageCache() override;
  std::shared_ptr<TKVx_OBRNetworkImage> copy() const override {
    return std::make_shared<TKVx_OBRCachedNetworkImage>(source());
  }

 private:
  std::shared_ptr<TKVx_OBRCache> backingCache_;
};

/// Images that are already in memory. Either stands in for the other when that is missing.
class TKVx_OBRPreloadedNetworkImage : public TKVx_OBRNetworkImage {
 public:
  using TKVx_OBRNetworkImage::TKVx_OBRNetworkImage;
  TKVx_OBRPreloadedNetworkImage(const UIImage& fullImage, const UIImage& thumbnailImage);

  std::shared_ptr<TKVx_OBRNetworkImage> copy() const override {
    return std::make_shared<TKVx_OBRPreloadedNetworkImage>(source());
  }
};

/// Only a cached picture gets the full-image URL.
std::shared_ptr<TKVx_OBRNetworkImage> TKVx_XEJCreateFullImageOBRNetworkImage(
    std::string fullImageURL, std::string thumbnailURL, TKVx_OBRNetworkImage::FetcherService service, int64_t index,
    bool cached, bool loadImmediately);
std::shared_ptr<TKVx_OBRNetworkImage> TKVx_XEJCreateOBRNetworkImageForThumbnail(
    std::string thumbnailURL, TKVx_OBRNetworkImage::FetcherService service, int64_t index, bool cached,
    bool loadImmediately);
