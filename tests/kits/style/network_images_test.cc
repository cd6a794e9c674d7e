#include <absl/strings/escaping.h>
#include <absl/strings/str_cat.h>
#include <gmock/gmock.h>

#include "kits/style/network_images/network_image.h"
#include "platform/foundation/application.h"
#include "platform/foundation/archive.h"
#include "platform/foundation/notification_center.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int64_t kSuccess = 0;

class NetworkImages : public PlatformTest {
 protected:
  NetworkImages() {
    TKVx_OBRCachedNetworkImage::defaultCacheProvider()->cache()->flush();
    for (const char* name :
         {TKVx_kOBRNetworkImageThumbnailFetchDidSucceed, TKVx_kOBRNetworkImageThumbnailFetchDidFail,
          TKVx_kOBRNetworkImageFullImageFetchDidSucceed, TKVx_kOBRNetworkImageFullImageFetchDidFail}) {
      observations_.push_back(
          foundation::NotificationCenter::defaultCenter().observe(name, [this](const foundation::Notification& note) {
            const auto* error = note.find<foundation::Error>(TKVx_kOBRNetworkImageErrorKey);
            outcomes_.push_back(error ? error->code : kSuccess);
          }));
    }
  }

  static auto picture(bool cached = true) {
    return TKVx_XEJCreateFullImageOBRNetworkImage("https://h/full", "http://h/small", nullptr, 0, cached, false);
  }

  /// What has been announced since the last call.
  std::vector<int64_t> outcomes() {
    dispatch::RunFor(1);
    return std::exchange(outcomes_, {});
  }

  const std::shared_ptr<ScriptedHTTPClient> http_ = ScriptedHTTPClient::install();
  const std::string png_ = Bitmap::create(800, 600)->encodePNG();
  std::vector<int64_t> outcomes_;
  std::vector<Observation> observations_;
};

TEST_F(NetworkImages, AThumbnailIsFetchedOnceShrunkAndShared) {
  for (const bool inBackground : {false, true}) {
    http_->responses = {{200, png_}};
    const auto first = picture();
    first->imageCache()->flush();
    first->options().maxThumbnailSize = {100, 100};
    first->options().allowResizeAsynchronously = inBackground;
    EXPECT_TRUE(first->fetchThumbnail());
    EXPECT_FALSE(first->fetchThumbnail());
    EXPECT_THAT(outcomes(), ElementsAre(kSuccess));
    EXPECT_EQ(http_->requests.back().url, "https://h/small");
    EXPECT_EQ(first->thumbnail().size(), (CGSize{100, 75}));

    const auto second = picture();
    EXPECT_FALSE(second->thumbnail());
    second->options().maxThumbnailSize = {100, 100};
    EXPECT_FALSE(second->fetchThumbnail());
    EXPECT_THAT(outcomes(), ElementsAre(kSuccess));
    EXPECT_EQ(second->thumbnail(), first->thumbnail());
  }
}

TEST_F(NetworkImages, AnUnlimitedImageIsCachedAsItsFile) {
  http_->responses = {{200, png_}};
  const auto first = picture();
  first->fetchFullImage();
  EXPECT_THAT(outcomes(), ElementsAre(kSuccess));
  EXPECT_EQ(first->copy()->rawImageData(), png_);
  EXPECT_EQ(first->copy()->fullImage().size(), (CGSize{400, 300}));
}

TEST_F(NetworkImages, FailuresAreAnnouncedAndRetriedOnlyWhenAllowed) {
  http_->responses = {{200, "broken"}, {404}};
  const auto image = picture(/*cached=*/false);
  image->fetchThumbnail();
  image->setThumbnail(UIImage(Bitmap::create(4, 4)));  // Bytes that do not decode leave no thumbnail behind.
  EXPECT_THAT(outcomes(), ElementsAre(TKVx_kOBRNetworkImageImageCreationError));
  EXPECT_FALSE(image->thumbnail());
  image->fetchThumbnail();
  image->fetchFullImage();
  EXPECT_THAT(outcomes(), ElementsAre(TKVx_kOBRNetworkFetchAlreadyFailedError, TKVx_kOBRNetworkNilRequestError));
  image->options().allowFetchRetriesForFailures = true;
  image->fetchThumbnail();
  EXPECT_THAT(outcomes(), ElementsAre(404));

  image->fetchThumbnail();
  image->stopFetchingImages();
  picture()->fetchThumbnail();
  EXPECT_THAT(outcomes(), IsEmpty());
}

TEST_F(NetworkImages, OnlyAThumbnailMayBeWrittenIntoItsAddress) {
  const auto address = [&](const char* name) {
    return absl::StrCat("data:image/png;name=", name, ";base64,", absl::Base64Escape(png_));
  };
  const auto image =
      TKVx_XEJCreateFullImageOBRNetworkImage(address("full"), address("small"), nullptr, 0, /*cached=*/true, false);
  image->fetchThumbnail();
  EXPECT_THAT(outcomes(), ElementsAre(kSuccess));
  EXPECT_EQ(image->thumbnail().size(), (CGSize{400, 300}));
  image->fetchFullImage();
  EXPECT_THAT(outcomes(), ElementsAre(static_cast<int64_t>(foundation::URLError::kUnsupportedURL)));
  EXPECT_THAT(http_->requests, IsEmpty());
}

/// A provider with a cache of its own.
class MarkingProvider : public TKVx_OBRCacheProvider {
 public:
  std::shared_ptr<TKVx_OBRCache> cache() const override { return cache_; }
  void setCache(std::shared_ptr<TKVx_OBRCache> cache) override { cache_ = std::move(cache); }

 private:
  std::shared_ptr<TKVx_OBRCache> cache_ = std::make_shared<TKVx_OBRLRUCache>();
};

TEST_F(NetworkImages, TheAuthorizerGoesOnlyToTheFallbackServiceAndPlainHTTPOnlyWhereAllowed) {
  const auto authorized = [&](TKVx_OBRNetworkImage::FetcherService own) {
    http_->responses = {{200, png_}};
    const auto image = TKVx_XEJCreateOBRNetworkImageForThumbnail("https://h/small", std::move(own), 0, false, false);
    image->options().authorizer = [](TKVHTTPRequest& request) { request.headers["Authorization"] = "yes"; };
    image->fetchThumbnail();
    EXPECT_THAT(outcomes(), ElementsAre(kSuccess));
    return http_->requests.back().headers.contains("Authorization");
  };
  EXPECT_TRUE(authorized(nullptr));
  EXPECT_FALSE(authorized(std::make_shared<TKVx_KJTSessionFetcherService>()));
  const auto other = std::make_shared<TKVx_KJTSessionFetcherService>();
  TKVx_OBRNetworkImage::setDefaultHTTPFetcherService(other);
  EXPECT_EQ(TKVx_OBRNetworkImage::defaultHTTPFetcherService(), other);
  EXPECT_FALSE(authorized(nullptr));
  TKVx_OBRNetworkImage::setDefaultHTTPFetcherService(nullptr);

  // Plain HTTP: through the image's own service when the request allows it, or anywhere when loads are not forced.
  const auto plain = [&](TKVx_OBRNetworkImage::FetcherService own, bool allowsInsecure) {
    http_->responses = {{200, png_}};
    const auto image = std::make_shared<TKVx_OBRNetworkImage>(
        TKVx_OBRNetworkImage::Source{.thumbnailRequest = {{"http://h/small"}, allowsInsecure}});
    image->options().fetcherService = std::move(own);
    image->fetchThumbnail();
    return outcomes();
  };
  EXPECT_THAT(plain(std::make_shared<TKVx_KJTSessionFetcherService>(), true), ElementsAre(kSuccess));
  EXPECT_EQ(http_->requests.back().url, "http://h/small");
  EXPECT_THAT(plain(nullptr, true), ElementsAre(static_cast<int64_t>(foundation::URLError::kUnsupportedURL)));
  TKVx_OBRNetworkImage::setForcesSecureImageLoads(false);
  EXPECT_THAT(plain(nullptr, false), ElementsAre(kSuccess));
  EXPECT_EQ(http_->requests.back().url, "http://h/small");
  TKVx_OBRNetworkImage::setForcesSecureImageLoads(true);
}

TEST_F(NetworkImages, AnnouncementsWaitForTheRunLoopUnlessAskedForAtOnce) {
  const UIImage small(Bitmap::create(4, 3));
  for (const bool immediately : {false, true}) {
    const auto image = std::make_shared<TKVx_OBRPreloadedNetworkImage>(small, small);
    image->options().loadImageImmediately = immediately;
    image->fetchThumbnail();
    EXPECT_EQ(outcomes_.size(), immediately ? 1u : 0u) << immediately;
    EXPECT_THAT(outcomes(), ElementsAre(kSuccess));
  }
  EXPECT_TRUE(TKVx_XEJCreateOBRNetworkImageForThumbnail("https://h/a", nullptr, 0, false, true)
                  ->options()
                  .loadImageImmediately);
  EXPECT_FALSE(picture(/*cached=*/false)->imageCache());
}

TEST_F(NetworkImages, AShrunkFullImageKeepsItsBytesAndACachedThumbnailGivesNone) {
  http_->responses = {{200, png_}};
  const auto image = picture();
  image->options().maxFullimageSize = {100, 100};
  image->fetchFullImage();
  EXPECT_THAT(outcomes(), ElementsAre(kSuccess));
  EXPECT_EQ(image->fullImage().size(), (CGSize{100, 75}));
  EXPECT_EQ(image->rawImageData(), png_);

  const auto cached = picture();
  cached->imageCache()->setObject({.data = png_}, TKVx_OBRNetworkImage::cacheKeyForImageURL("https://h/small", {}));
  EXPECT_EQ(cached->thumbnail().size(), (CGSize{400, 300}));
  EXPECT_EQ(cached->rawImageData(), "");

  // Limited in one direction only, it is not shrunk but cached as the image.
  http_->responses = {{200, png_}};
  const auto wide = picture();
  wide->options().maxThumbnailSize = {100, 0};
  wide->fetchThumbnail();
  EXPECT_THAT(outcomes(), ElementsAre(kSuccess));
  const auto again = picture();
  again->options().maxThumbnailSize = {100, 0};
  EXPECT_EQ(again->thumbnail(), wide->thumbnail());
}

TEST_F(NetworkImages, ACachedPictureKeepsTheCacheItFirstTook) {
  const auto provider = std::make_shared<MarkingProvider>();
  const auto before = picture();
  const auto cache = before->imageCache();
  TKVx_OBRCachedNetworkImage::setDefaultCacheProvider(provider);
  EXPECT_EQ(before->imageCache(), cache);
  EXPECT_EQ(picture()->imageCache(), provider->cache());
  TKVx_OBRCachedNetworkImage::setDefaultCacheProvider(nullptr);
  EXPECT_EQ(picture()->imageCache(), cache);
}

TEST_F(NetworkImages, PlainHTTPOnItsUsualPortBecomesHTTPS) {
  const std::pair<const char*, const char*> cases[] = {{"HTTP://h/a?b", "https://h/a?b"},
                                                       {"http://u:80@h:80/a", "https://u:80@h/a"},
                                                       {"//[::80]/a", "https://[::80]/a"},
                                                       {"http://h:8080/a", "http://h:8080/a"},
                                                       {"data:,a", "data:,a"}};
  for (const auto& [url, secure] : cases)
    EXPECT_EQ(TKVx_OBRNetworkImage::requestWithSecureURLForRequest({{url}}).http.url, secure);
  EXPECT_EQ(TKVx_OBRNetworkImage::requestWithSecureURLForRequest({{"http://h"}, true}).http.url, "http://h");
}

TEST_F(NetworkImages, ImagesAreShrunkToWholePointsAndNeverEnlarged) {
  const TKVx_OBRNetworkImage image;
  const UIImage picture(Bitmap::create(800, 600), 2);
  const std::pair<CGSize, CGSize> cases[] = {{{100, 100}, {100, 75}},
                                             {{500, 500}, {400, 300}},
                                             {{1000, 1000}, {400, 300}},
                                             {{200, 100}, {133, 100}},
                                             {{150, 1000}, {150, 112}}};
  for (const auto& [limit, size] : cases) EXPECT_EQ(image.resampleImage(picture, limit, 2).size(), size) << limit.width;
  EXPECT_EQ(image.resampleImage(picture, {100, 100}, 2).scale(), 2);
  // Shrunk, a transparent picture becomes opaque unless transparency is allowed.
  TKVx_OBRNetworkImage transparent;
  EXPECT_EQ(transparent.resampleImage(picture, {100, 100}, 1).bitmap()->alphaAt(50, 30), 255);
  transparent.options().allowTransparentResize = true;
  EXPECT_EQ(transparent.resampleImage(picture, {100, 100}, 1).bitmap()->alphaAt(50, 30), 0);
}

TEST_F(NetworkImages, APictureIsKnownByItsURLsAndCachedUnderItsSize) {
  EXPECT_EQ(TKVx_OBRNetworkImage::cacheKeyForImageURL("https://h/a.png", {}), "https://h/a.png;0.000000;0.000000");
  EXPECT_EQ(TKVx_OBRNetworkImage::cacheKeyForImageURL("https://h/a.png", {100, 75}),
            "https://h/a.png;100.000000;75.000000");

  const auto source = [](std::string title, std::string thumbnail = "https://h/small") {
    return TKVx_OBRNetworkImage::Source{.fullImageRequest = {{"https://h/full"}},
                                        .thumbnailRequest = {{std::move(thumbnail)}},
                                        .title = std::move(title)};
  };
  const TKVx_OBRNetworkImage titled(source("Crash"));
  const TKVx_OBRCachedNetworkImage retitled(source("Roadworks"));
  EXPECT_TRUE(titled.isEqual(retitled));
  EXPECT_EQ(titled.hash(), retitled.hash());
  EXPECT_FALSE(titled.isEqual(TKVx_OBRNetworkImage(source("Crash", "https://h/other"))));
  TKVx_OBRNetworkImage::Source elsewhere = source("Crash");
  elsewhere.contextURL = "https://h/page";
  EXPECT_FALSE(titled.isEqual(TKVx_OBRNetworkImage(elsewhere)));
  EXPECT_FALSE(retitled.isEqual(TKVx_OBRPreloadedNetworkImage(source("Roadworks"))));
  EXPECT_EQ(titled.copy()->title(), "Crash");

  // A picture read back has its URLs, for the cache, but nothing to fetch.
  TKVx_OBRNetworkImage::Source third = source("Crash");
  third.index = 3;
  const auto restored = foundation::UnarchiveObject<std::shared_ptr<TKVx_OBRCachedNetworkImage>>(
                            foundation::ArchiveObject(std::make_shared<TKVx_OBRCachedNetworkImage>(third)))
                            .value();
  EXPECT_EQ(restored->title(), "Crash");
  EXPECT_EQ(restored->index(), 3);
  EXPECT_EQ(restored->thumbnailURL(), "https://h/small");
  EXPECT_FALSE(restored->fetchThumbnail());
  EXPECT_THAT(outcomes(), ElementsAre(TKVx_kOBRNetworkNilRequestError));
  const UIImage small(Bitmap::create(4, 3));
  restored->imageCache()->setObject({.image = small}, TKVx_OBRNetworkImage::cacheKeyForImageURL("https://h/small", {}));
  EXPECT_EQ(restored->thumbnail(), small);
  EXPECT_TRUE(TKVx_OBRCachedNetworkImage::cacheContainsImageWithURL("https://h/small", {}));
  EXPECT_FALSE(TKVx_OBRCachedNetworkImage::cacheContainsImageWithURL("https://h/small", {4, 3}));
}

TEST_F(NetworkImages, APreloadedPictureStandsInForTheOneItLacks) {
  const UIImage full(Bitmap::create(8, 6));
  const UIImage small(Bitmap::create(4, 3));
  const auto onlyFull = std::make_shared<TKVx_OBRPreloadedNetworkImage>(full, UIImage());
  EXPECT_EQ(onlyFull->thumbnail(), full);
  EXPECT_FALSE(onlyFull->fetchThumbnail());
  EXPECT_THAT(outcomes(), ElementsAre(kSuccess));
  EXPECT_EQ(TKVx_OBRPreloadedNetworkImage(UIImage(), small).fullImage(), small);
  TKVx_OBRPreloadedNetworkImage both(full, small);
  EXPECT_EQ(both.thumbnail(), small);
  const auto none = std::make_shared<TKVx_OBRPreloadedNetworkImage>(UIImage(), UIImage());
  EXPECT_FALSE(none->fetchFullImage());
  EXPECT_THAT(outcomes(), ElementsAre(TKVx_kOBRNetworkNilRequestError));
}

TEST_F(NetworkImages, TheCacheEvictsWhatWasUsedLongestAgo) {
  const auto cache = std::make_shared<TKVx_OBRLRUCache>(3);
  for (const char* key : {"A", "B", "C", "D"}) cache->setObject({.data = key}, key);
  cache->objectForKey("B");
  TKVx_OBRLRUCache copy = *cache;
  const auto decoded =
      foundation::UnarchiveObject<std::shared_ptr<TKVx_OBRLRUCache>>(foundation::ArchiveObject(cache)).value();
  for (TKVx_OBRLRUCache* each : {cache.get(), &copy, decoded.get()}) {
    each->setObject({}, "E");
    EXPECT_THAT(each->allKeys(), ElementsAre("D", "B", "E"));
    EXPECT_EQ(each->objectForKey("B")->data, "B");
  }

  // An archive whose order names a key that has no entry is refused.
  struct Stored {
    std::vector<std::string> order;
    std::map<std::string, OBRCachedObject> objects;
    size_t size = 3;
    void fields(foundation::Archive& archive) {
      archive("kOBRLRUCacheAccessKey", order);
      archive("kOBRLRUCacheCacheKey", objects);
      archive("kOBRLRUCacheCacheSizeKey", size);
    }
  };
  const auto read = [](Stored stored) {
    return foundation::UnarchiveObject<std::shared_ptr<TKVx_OBRLRUCache>>(
        foundation::ArchiveObject(std::make_shared<Stored>(std::move(stored))));
  };
  EXPECT_TRUE(read({{"A"}, {{"A", {}}}}).ok());
  EXPECT_FALSE(read({{"A", "B"}, {{"A", {}}}}).ok());
}

TEST_F(NetworkImages, StoringAgainMovesAKeyToTheEndAndMissesChangeNothing) {
  TKVx_OBRLRUCache cache(3);
  for (const char* key : {"A", "B", "C"}) cache.setObject({.data = key}, key);
  cache.setObject({.data = "new"}, "A");
  EXPECT_THAT(cache.allKeys(), ElementsAre("B", "C", "A"));
  EXPECT_EQ(cache.objectForKey("A")->data, "new");
  EXPECT_FALSE(cache.objectForKey("Z"));
  cache.removeObjectForKey("Z");
  EXPECT_THAT(cache.allKeys(), ElementsAre("B", "C", "A"));
  cache.removeObjectForKey("C");
  EXPECT_THAT(cache.allKeys(), ElementsAre("B", "A"));
  EXPECT_EQ(cache.cacheSize(), 3u);
  EXPECT_EQ(TKVx_OBRLRUCache().cacheSize(), 40u);

  const auto provider = TKVx_OBRImageCacheProvider::defaultImageCacheProvider();
  EXPECT_EQ(provider, TKVx_OBRImageCacheProvider::defaultImageCacheProvider());
  const auto shared = provider->cache();
  provider->setCache(std::make_shared<TKVx_OBRLRUCache>(3));
  EXPECT_EQ(provider->cache(), shared);
}

TEST_F(NetworkImages, AMemoryWarningSparesOnlyPartOfALargeCache) {
  for (const auto& [before, after] : {std::pair(100, 0u), {101, 40u}, {150, 40u}}) {
    TKVx_OBRLRUCache cache(200);
    for (int i = 0; i < before; ++i) cache.setObject({}, std::to_string(i));
    foundation::Application::shared().reportMemoryWarning();
    EXPECT_EQ(cache.count(), after);
    if (after > 0) {
      EXPECT_EQ(cache.allKeys().front(), std::to_string(before - 40));  // The newest are kept.
    }
  }
}

}  // namespace
