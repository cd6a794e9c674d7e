#include <gmock/gmock.h>

#include "kits/style/renderable/renderable_component.h"
#include "map_framework/messages/incidents.pb.h"
#include "navigation/map/callouts/incident/traffic_incident_callout_renderer.h"
#include "platform/graphics/context.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using tkvcore::vector::ArrowPosition;

class CalloutRendererTest : public PlatformTest {
 protected:
  CalloutRendererTest() {
    renderer.setInsets({.top = 15, .left = 50, .bottom = 15, .right = 50});
    renderer.setBackgroundColor(UIColor::whiteColor());
  }
  CalloutImageLayout layout(ArrowPosition position, bool small = false) {
    return renderer.layoutForArrowPosition(position, 15, small, nullptr);
  }
  CGImage draw(ArrowPosition position = ArrowPosition::kBottom) {
    return renderer.imageWithArrowPosition(position, 15, false, nullptr).bitmap();
  }

  TKVDCalloutRenderer renderer{{.scale = 1}};
};

TEST_F(CalloutRendererTest, LeavesRoomForTheArrowAndTheShadows) {
  EXPECT_EQ(layout(ArrowPosition::kBottom), (CalloutImageLayout{{50, 38}, {0, 0, 100, 30}, {46, 30, 8, 8}, {100, 38}}));
  EXPECT_EQ(layout(ArrowPosition::kBottom, /*small=*/true).anchor, (CGPoint{40, 30}));
  renderer.setShadowMetrics(TKVDCalloutRenderer::Shadows());
  EXPECT_EQ(layout(ArrowPosition::kBottom), (CalloutImageLayout{{54, 42}, {4, 4, 100, 30}, {50, 34, 8, 8}, {108, 46}}));
  renderer.setArrowInsets({.top = 5, .right = 3}, ArrowPosition::kTopRight);
  EXPECT_EQ(layout(ArrowPosition::kTopRight),
            (CalloutImageLayout{{115, 4}, {4, 17, 100, 30}, {104, 9, 8, 8}, {119, 51}}));
}

TEST_F(CalloutRendererTest, EveryArrowEndsAtItsAnchor) {
  renderer.setShadowMetrics(TKVDCalloutRenderer::Shadows());
  for (int i = 0; i < tkvcore::vector::kArrowPositionCount; ++i) {
    const auto position = static_cast<ArrowPosition>(i);
    const CalloutImageLayout parts = layout(position);
    const CGPoint inwards = parts.arrow.center() - parts.anchor;
    const auto alphaAt = [&](CGPoint point) { return draw(position)->alphaAt(point.x, point.y); };
    EXPECT_GT(alphaAt(parts.anchor + inwards * 0.6), 100) << i;
    EXPECT_EQ(alphaAt(parts.anchor - inwards * 0.3), 0) << i;
  }
}

TEST_F(CalloutRendererTest, ShadowsDoNotShowThroughATranslucentBubble) {
  renderer.setBackgroundColor(UIColor::withWhite(1, 0.2));
  renderer.setShadowMetrics(TKVDCalloutShadowMetrics::deepShadowMetrics());
  EXPECT_EQ(draw()->argbAt(30, 20), 0x33ffffffu);
  EXPECT_GT(draw()->alphaAt(30, 35), 20);
}

TEST_F(CalloutRendererTest, AsksForANewImageOnlyWhenTheTextChanges) {
  renderer.setTextLines({NSAttributedString("5 min")});
  draw();
  renderer.setTextLines({NSAttributedString("5 min"), NSAttributedString()});
  EXPECT_TRUE(renderer.hasRenderedSinceContentUpdate());
  renderer.setTextLines({NSAttributedString("4 min")});
  EXPECT_FALSE(renderer.hasRenderedSinceContentUpdate());
}

TEST_F(CalloutRendererTest, TheIconChangesSidesWithTheWritingDirection) {
  renderer.setInsets({});
  renderer.setIcon(RenderImage({10, 10}, 1, [](CGContext& context) {
    context.setFillColor(UIColor::redColor());
    context.fillRect({0, 0, 10, 10});
  }));
  renderer.setTextLines({NSAttributedString("Mill Lane")});
  EXPECT_EQ(draw()->argbAt(5, 5), 0xffff0000u);
  renderer.setUseRTL(true);
  EXPECT_EQ(draw()->argbAt(draw()->width() - 5, 5), 0xffff0000u);
}

TEST_F(CalloutRendererTest, RestrictionsHaveALookByDayAndByNight) {
  renderer.setTextLines({NSAttributedString("13 ft 5 in")});
  renderer.setLayoutStyle(TKVNamedStyle::kRestrictionCalloutLayout);
  renderer.setTitleStyle(TKVNamedStyle::kRestrictionCalloutTitle);
  // Of what is solid, only the text comes near its own colour: the fill and the border are far from it.
  for (const auto& [night, fill, text] :
       {std::tuple(false, 0xffffffffu, 0xff22262bu), std::tuple(true, 0xff294362u, 0xffffffffu)}) {
    const TKVStyleTable* styles = TKVStyleTable::standard(night).get();
    const CGImage image = renderer.imageWithArrowPosition(ArrowPosition::kBottom, 15, false, styles).bitmap();
    const CGRect body = renderer.layoutForArrowPosition(ArrowPosition::kBottom, 15, false, styles).body;
    EXPECT_EQ(image->argbAt(body.center().x, body.minY() + 2), fill) << night;
    int closest = 255;
    for (int x = 0; x < image->width(); ++x) {
      for (int y = 0; y < image->height(); ++y) {
        if (image->alphaAt(x, y) == 0xff)
          closest = std::min(closest, std::abs(int(image->argbAt(x, y) & 0xff) - int(text & 0xff)));
      }
    }
    EXPECT_LT(closest, 0x20) << night;
  }
}

TEST_F(CalloutRendererTest, ARestrictionIsAPillWithRoomForAShadowItDoesNotCast) {
  renderer.setTextLines({NSAttributedString("13 ft 5 in")});
  renderer.setLayoutStyle(TKVNamedStyle::kRestrictionCalloutLayout);
  const TKVStyleTable* styles = TKVStyleTable::standard().get();
  const CGImage image = renderer.imageWithArrowPosition(ArrowPosition::kBottom, 15, false, styles).bitmap();
  const CGRect body = renderer.layoutForArrowPosition(ArrowPosition::kBottom, 15, false, styles).body;
  // Its box has a shadow without a sideways offset: none is cast, but the margin for one stays.
  ASSERT_TRUE(renderer.shadowMetrics());
  EXPECT_TRUE(renderer.shadowMetrics()->empty());
  EXPECT_EQ(body.origin, (CGPoint{1 + 4, 1 + 4})) << "the border, then the shadow's margin";
  for (const CGFloat y : {body.minY() - 2, body.maxY() + 2}) {
    EXPECT_EQ(image->alphaAt(body.center().x - 20, y), 0) << "beside the bubble at " << y;
  }
  // Rounded to half its height, its left side touches the edge of its body only around the middle.
  int solid = 0;
  for (int y = body.minY(); y < body.maxY(); ++y) solid += image->alphaAt(body.minX(), y) > 0x80;
  EXPECT_GT(solid, 0);
  EXPECT_LE(solid, body.height() / 2);
}

TEST_F(CalloutRendererTest, AnIconStylesIconTakesThePlaceOfOneSetByHand) {
  const UIImage red = RenderImage({10, 10}, 1, [](CGContext& context) {
    context.setFillColor(UIColor::redColor());
    context.fillRect({0, 0, 10, 10});
  });
  const TKVStyleTable* styles = TKVStyleTable::standard().get();
  renderer.setIconStyle(TKVNamedStyle::kStopSignIcon);
  renderer.setIcon(red);
  draw();
  EXPECT_EQ(renderer.icon(), red) << "without a style table";
  renderer.imageWithArrowPosition(ArrowPosition::kBottom, 15, false, styles);
  EXPECT_EQ(renderer.icon(), styles->styleForFeatureStyle(TKVNamedStyle::kStopSignIcon, 15).icon);
  renderer.setIcon(red);
  renderer.imageWithArrowPosition(ArrowPosition::kBottom, 15, false, styles);
  EXPECT_NE(renderer.icon(), red);
}

class IncidentCalloutTest : public PlatformTest {
 protected:
  TKVDTrafficIncidentCalloutModel model(TKVx_DirectionsNotice notice) {
    const bool votes = TKVDTrafficIncidentCalloutShouldShowVoteCountsForNotice(notice, parameters);
    return {TKVx_DirectionsNotice::create(notice), 0, 1, 0, votes, parameters, /*nightMode=*/false, true};
  }
  TKVDTrafficIncidentCalloutModel confirmedBy(int32_t votes, double delay = 0) {
    return model(
        {.calloutTextStyle = 1, .delay = delay, .userReportsSolicitMoreVotes = true, .userReportsConfirmCount = votes});
  }
  static std::string text(const TKVDTrafficIncidentCalloutModel& model) {
    const TKVDTrafficIncidentCalloutRenderer renderer(model, {}, false);
    return renderer.textLines().empty() ? "" : renderer.textLines()[0].string();
  }

  using Parameters = TKVx_PRWUserGeneratedContentParametersProto::IncidentWithVotesCallout;
  std::shared_ptr<Parameters> parameters = std::make_shared<Parameters>();
};

TEST_F(IncidentCalloutTest, SaysTheDelayOrElseTheVotes) {
  for (const int32_t bucket : {1, 5, 10}) parameters->add_bucket(bucket);
  EXPECT_EQ(text(confirmedBy(7, 300)), "5 min delay");
  EXPECT_EQ(text(confirmedBy(7)), "5+ reports");
  EXPECT_EQ(text(confirmedBy(1)), "1+ reports");
  EXPECT_EQ(text(model({.delay = 0.5})), "");
}

TEST_F(IncidentCalloutTest, CountsFallIntoTheHighestBucketTheyReach) {
  const struct {
    std::vector<int32_t> buckets;
    int64_t votes;
    std::string text;
  } cases[] = {
      {{1, 5, 10}, 7, "5+ reports"}, {{1, 5, 10}, 10, "10+ reports"},
      {{1, 5, 10}, 0, "0 reports"},  {{-1}, 3, "3 reports"},
      {{}, 2, "2 reports"},
  };
  for (const auto& [buckets, votes, expected] : cases) {
    parameters->clear_bucket();
    for (const int32_t bucket : buckets) parameters->add_bucket(bucket);
    const TKVDTrafficIncidentCalloutModel instant(nullptr, votes, parameters, UIImage(), "Crash", false, true);
    EXPECT_EQ(TKVDTrafficIncidentCalloutRenderer::incidentContentWithVoteCount(votes, instant, false).string(),
              expected)
        << votes;
  }
}

TEST_F(IncidentCalloutTest, AnInstantCalloutCountsItsOwnVotesAndANoticeItsConfirmations) {
  const TKVDTrafficIncidentCalloutModel instant(nullptr, 4, parameters, UIImage(), "Crash", true, true);
  EXPECT_TRUE(instant.instantCallout());
  EXPECT_TRUE(instant.showVoteCounts());
  EXPECT_TRUE(instant.nightMode());
  EXPECT_TRUE(instant.enableCalloutSyncNetworkFix());
  EXPECT_EQ(instant.voteCount(), 4);
  EXPECT_EQ(text(instant), "4 reports");

  const auto confirmed = confirmedBy(3);
  EXPECT_FALSE(confirmed.instantCallout());
  EXPECT_FALSE(confirmed.nightMode());
  EXPECT_EQ(confirmed.voteCount(), 0) << "the notice holds the count";
  EXPECT_EQ(text(confirmed), "3 reports");
  EXPECT_TRUE(TKVDTrafficIncidentCalloutRenderer(confirmed, {}, true).nightMode());
}

TEST_F(IncidentCalloutTest, FetchesTheVoteIconFromTheWebOnly) {
  const auto http = ScriptedHTTPClient::install();
  http->responses.push_back({200, R"(<svg width="4" height="4"><rect width="4" height="4"/></svg>)"});
  parameters->set_icon_light_url("file:///etc/passwd");
  confirmedBy(2);
  EXPECT_TRUE(http->requests.empty());

  parameters->set_icon_light_url("https://example.com/votes.svg");
  const auto fetching = confirmedBy(2);
  EXPECT_EQ(text(fetching), "2 reports");
  dispatch::RunFor(1);
  EXPECT_EQ(text(fetching), std::string(NSAttributedString::kAttachmentCharacter) + " 2 reports");
  EXPECT_TRUE(fetching.incidentImageData());

  // Fetched again on asking; an answer that is no picture still sets the count apart.
  auto refetched = confirmedBy(2);
  dispatch::RunFor(1);
  EXPECT_EQ(text(refetched), "2 reports") << "offline";
  http->responses.push_back({200, "not a picture"});
  refetched.fetchIncidentImageData();
  dispatch::RunFor(1);
  EXPECT_EQ(http->requests.size(), 3u);
  EXPECT_EQ(text(refetched), " 2 reports");

  // A model that does not fetch ahead never does so.
  TKVDTrafficIncidentCalloutModel blocking(TKVx_DirectionsNotice::create({}), 0, 1, 0, true, parameters, false, false);
  blocking.fetchIncidentImageData();
  EXPECT_EQ(http->requests.size(), 3u);
  EXPECT_FALSE(blocking.incidentImageData());
}

/// The colour of an icon's first solid pixel.
uint32_t InkOf(const UIImage& image) {
  const CGImage bitmap = image.bitmap();
  for (int y = 0; y < bitmap->height(); ++y) {
    for (int x = 0; x < bitmap->width(); ++x) {
      if (bitmap->alphaAt(x, y) == 0xff) return bitmap->argbAt(x, y);
    }
  }
  return 0;
}

TEST_F(IncidentCalloutTest, ByNightTheIconSuitsTheDarkBubble) {
  constexpr uint32_t kDarkInk = 0xff102030, kLightInk = 0xffe0e0e0;
  const auto resource = [](IconUIContext context, uint32_t argb) {
    const UIImage image = argb == 0 ? UIImage() : RenderImage({4, 4}, 1, [&](CGContext& drawing) {
      drawing.setFillColor(UIColor::fromARGB(argb));
      drawing.fillRect({0, 0, 4, 4});
    });
    return TKVx_IconResource::create(image, "jam", TKVx_kIconTypeTrafficReportCallout, context);
  };
  const auto inkOf = [&](bool night, TKVx_DirectionsNotice::Icon icon) {
    return InkOf(TKVDTrafficIncidentCalloutModel(TKVx_DirectionsNotice::create({.calloutIcon = std::move(icon)}), 0, 1,
                                                 0, false, parameters, night, false)
                     .image());
  };
  // The server's icon, and its variant for dark surfaces when it sends one; 0 for one that has not arrived.
  const auto served = [&](uint32_t day, std::optional<uint32_t> dark = std::nullopt) {
    IconResourcesByContext resources{{IconUIContext::kDefault, resource(IconUIContext::kDefault, day)}};
    if (dark) resources[IconUIContext::kDark] = resource(IconUIContext::kDark, *dark);
    return std::make_shared<TKVx_XEJCRenderableComponentIcon>("jam", TKVx_kIconTypeTrafficReportCallout, resources, "",
                                                              0, "", XEJTravelMode::kDriving);
  };
  EXPECT_EQ(inkOf(false, served(kDarkInk, kLightInk)), kDarkInk);
  EXPECT_EQ(inkOf(true, served(kDarkInk, kLightInk)), kLightInk);
  EXPECT_EQ(inkOf(true, served(kDarkInk)), kDarkInk) << "its own, as it has no other";
  EXPECT_LT(inkOf(false, served(0)) & 0xff, 0x80u) << "until it arrives, a car stands in for it";
  EXPECT_EQ(inkOf(true, served(0, 0)), 0xffffffffu);
  EXPECT_EQ(inkOf(true, std::make_shared<TKVx_XEJCRenderableComponentIcon>(XEJTravelMode::kDriving, "")), 0xffffffffu)
      << "the kit's own picture";
}

}  // namespace
