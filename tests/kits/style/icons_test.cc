#include <absl/hash/hash.h>
#include <gmock/gmock.h>
#include <google/protobuf/text_format.h>

#include "kits/style/icons/icon_url_map_resolver.h"
#include "kits/style/icons/svg_resource.h"
#include "kits/style/images/asset_images.h"
#include "kits/style/renderable/renderable_component.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/messages/resources.pb.h"
#include "map_framework/services/services.h"
#include "platform/foundation/archive.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using enum IconUIContext;
using Component = TKVx_XEJCRenderableComponent;
using ResourceType = TKVServerResource::Type;
using testing::ElementsAre;
using testing::Key;

constexpr auto& kRegular = TKVx_kIconTypeTransitRegular;

template <typename Message>
Message Parse(const std::string& text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message));
  return message;
}

template <typename T>
T RoundTrip(const T& value) {
  return foundation::UnarchiveObject<T>(foundation::ArchiveObject(value)).value();
}

std::string PNG(int width, int height) { return Bitmap::create(width, height)->encodePNG(); }

class Icons : public PlatformTest {
 protected:
  const UIImage walker_ = TKVx_XEJSharedImages::imageForTravelMode(XEJTravelMode::kWalking, {});
};

TEST_F(Icons, EachTypeHasItsSquareAndItsStyles) {
  const std::pair<std::string, CGFloat> sides[] = {
      {TKVx_kIconTypeBorderCrossingBadge, 60},
      {TKVx_kIconTypeTransitRegular, 19},
      {TKVx_kIconTypeTransitSmall, 16},
      {TKVx_kIconTypeTransitStop, 28},
      {TKVx_kIconTypeTransitVehicleOnMapCallout, 15},
      {TKVx_kIconTypeTransitVehicleOnMapPOISmall, 16},
      {TKVx_kIconTypeTransitVehicleOnMapPOIMedium, 18},
      {TKVx_kIconTypeTransitVehicleOnMapPOILarge, 20},
      {TKVx_kIconTypeTrafficIncident, 22},
      {TKVx_kIconTypeTrafficReportCard, 44},
      {TKVx_kIconTypeTrafficReportCallout, 24},
      {TKVx_kIconTypeTrafficReportCalloutLarge, 36},
      {TKVx_kIconTypeRideBookingVehicle, 40},
      {"kIconTypeSomethingElse", 19},
      {"", 19},
  };
  for (const auto& [type, side] : sides) EXPECT_EQ(TKVx_CGSizeForIconType(type), (CGSize{side, side})) << type;
  // Each type is stored and sent under its own name.
  for (const auto& [type, side] : std::span(sides).first(13)) EXPECT_EQ("TKVx_" + type, "TKVx_k" + type.substr(1));
  EXPECT_EQ(std::string(TKVx_kIconTypeTrafficReportCard), "kIconTypeTrafficReportCard");
  EXPECT_THAT(TKVx_IconTypesForAllTransitVehicleOnMapPOISizes(),
              ElementsAre(TKVx_kIconTypeTransitVehicleOnMapPOISmall, TKVx_kIconTypeTransitVehicleOnMapPOIMedium,
                          TKVx_kIconTypeTransitVehicleOnMapPOILarge));
  UITraitCollection::setSystem({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad});
  EXPECT_EQ(TKVx_CGSizeForIconType(TKVx_kIconTypeTrafficIncident), (CGSize{33, 33}));
  EXPECT_EQ(TKVx_CGSizeForIconType(TKVx_kIconTypeTrafficReportCard), (CGSize{44, 44}));
  UITraitCollection::setSystem({});

  using enum IconStyle;
  EXPECT_THAT(TKVx_PRWFerrowIconStylesFromIconTypes(
                  {TKVx_kIconTypeTrafficIncident, TKVx_kIconTypeRideBookingVehicle, kRegular, ""}),
              ElementsAre(kTrafficIncident, kRideBookingVehicle, kStandard, kDark, kStandard, kDark));
}

TEST_F(Icons, AResourceNeedsATypeAndIsKnownByItsKeyAlone) {
  EXPECT_FALSE(TKVx_IconResource::create(walker_, "bus", ""));
  const auto placeholder = TKVx_IconResource::create({}, "bus", kRegular);
  ASSERT_TRUE(placeholder);
  const auto drawn = TKVx_IconResource::create(walker_, "bus", kRegular);
  EXPECT_EQ(*placeholder, *drawn);
  EXPECT_EQ(absl::HashOf(*placeholder), absl::HashOf(*drawn));
  EXPECT_NE(*drawn, *TKVx_IconResource::create(walker_, "bus", kRegular, kDark));
  EXPECT_NE(*drawn, *TKVx_IconResource::create(walker_, "tram", kRegular));
  EXPECT_LT(*drawn, *TKVx_IconResource::create(walker_, "bus", kRegular, kDark));
  EXPECT_LT(*TKVx_IconResource::create(walker_, "bus", "b"), *TKVx_IconResource::create(walker_, "bus", "c"));
  EXPECT_LT(*TKVx_IconResource::create(walker_, "a", "c"), *TKVx_IconResource::create(walker_, "b", "b"));

  TKVx_IconDictionary icons;
  icons.setIconResource(drawn, "bus", kRegular);
  EXPECT_EQ(icons.iconResourceForKey({"bus", kRegular, kDefault}), drawn);
  EXPECT_FALSE(icons.iconResourceForIconID("bus", kRegular, kDark));
  EXPECT_FALSE(icons.iconResourceForIconID("tram", kRegular));
  icons.setIconResource(placeholder, "bus", kRegular);
  EXPECT_EQ(icons.iconResourceForIconID("bus", kRegular), placeholder);
  icons.setIconResource(nullptr, "bus", kRegular);
  EXPECT_EQ(icons.iconResourceForIconID("bus", kRegular), placeholder);

  // An archive that holds a key without its resource is refused.
  struct Damaged {
    TKVx_IconDictionary::Icons dict;
    void fields(foundation::Archive& archive) { archive("dict", dict); }
  };
  const auto read = [](TKVx_IconDictionary::Icons dict) {
    return foundation::UnarchiveObject<std::shared_ptr<TKVx_IconDictionary>>(
        foundation::ArchiveObject(std::make_shared<Damaged>(std::move(dict))));
  };
  const auto whole = read(icons.dict());
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(**whole, icons);
  EXPECT_FALSE(read({{{"bus", kRegular, kDefault}, nullptr}}).ok());
}

TEST_F(Icons, DownloadsAreScaledToTheWidthAskedFor) {
  const TKVx_IconImageFactory factory;
  const auto size = [&](const TKVServerResource& resource) {
    return factory.imageWithServerResource(resource, CGSize{24, 24}).size();
  };
  EXPECT_EQ(size({ResourceType::kBitmap, "https://h/a.png", PNG(96, 48)}), (CGSize{24, 12}));
  EXPECT_EQ(size({ResourceType::kSVG, "https://h/a.svg?v=2", "<svg/>"}), (CGSize{24, 24}));
  EXPECT_EQ(size({ResourceType::kSVG, "https://h/a.SVG", "<svg/>"}), CGSizeZero);
  EXPECT_EQ(size({ResourceType::kData, "https://h/a.png", PNG(96, 48)}), CGSizeZero);
  EXPECT_EQ(size({ResourceType::kBitmap, "https://h/a.png", "broken"}), CGSizeZero);
  // Within a hundredth of a point the bitmap is kept as it comes; otherwise it is rescaled, never redrawn.
  const TKVServerResource square{ResourceType::kBitmap, "https://h/a.png", PNG(38, 38)};
  EXPECT_EQ(factory.imageWithServerResource(square, CGSize{19.005, 19.005}).scale(), 2);
  EXPECT_EQ(size(square), (CGSize{24, 24}));
  EXPECT_EQ(factory.imageWithServerResource(square, TKVx_kIconTypeTrafficReportCard).size(), (CGSize{44, 44}));
  EXPECT_EQ(factory.originalSizeOfServerResource(square), (CGSize{38, 38}));
  EXPECT_EQ(
      factory.originalSizeOfServerResource({ResourceType::kSVG, "https://h/a.svg", "<svg width='30' height='20'/>"}),
      (CGSize{30, 20}));
  EXPECT_EQ(factory.originalSizeOfServerResource({ResourceType::kSVG, "https://h/a.svg", "broken"}), CGSizeZero);
}

TEST_F(Icons, TheResolverFetchesOnlyTheStylesOfItsTypes) {
  const auto transport = ScriptedTransport::install();
  TKVx_IconURLMapResolver::Entries entries;
  for (const char* entry : {"id: 'bus' url: 'a-dark' icon_style: DARK", "id: 'bus' url: 'b-lost' icon_style: STANDARD",
                            "id: 'bus' url: 'c' icon_style: TRAFFIC_INCIDENT"}) {
    *entries.Add() = Parse<TKVx_PRWIconURLMapEntry>(entry);
  }
  std::shared_ptr<TKVx_IconDictionary> icons;
  constexpr auto& kStop = TKVx_kIconTypeTransitStop;
  TKVx_IconURLMapResolver::resolveIconURLMapEntries(entries, {kStop},
                                                    TKVServices::sharedServicesSync()->resourceManager(),
                                                    dispatch::MainQueue(), [&](auto resolved) {
                                                      EXPECT_TRUE(dispatch::IsMainThread());
                                                      icons = resolved;
                                                    });
  const auto calls = transport->calls();
  ASSERT_EQ(calls.size(), 2u);
  auto response = Parse<TKVx_PRWResourceResponseProto>("response { response_code: 200 content_type: 'image/png' }");
  response.mutable_response(0)->set_body(PNG(76, 76));
  calls[0].respond(response);
  calls[1].respond(Parse<TKVx_PRWResourceResponseProto>("response { response_code: 404 }"));

  ASSERT_NE(icons, nullptr);
  EXPECT_FALSE(icons->iconResourceForIconID("bus", kStop)->image());
  EXPECT_EQ(icons->iconResourceForIconID("bus", kStop, kDark)->image().size(), (CGSize{28, 28}));

  const auto restored = RoundTrip(icons);
  EXPECT_EQ(*restored, *icons);
  EXPECT_EQ(restored->iconResourceForIconID("bus", kStop, kDark)->image().size(), (CGSize{28, 28}));

  // Types that select no entry fetch nothing and still answer, with no icons.
  std::shared_ptr<TKVx_IconDictionary> none;
  TKVx_IconURLMapResolver::resolveIconURLMapEntries(entries, {TKVx_kIconTypeRideBookingVehicle},
                                                    TKVServices::sharedServicesSync()->resourceManager(),
                                                    dispatch::MainQueue(), [&](auto resolved) { none = resolved; });
  EXPECT_EQ(transport->calls().size(), 2u);
  dispatch::RunFor(0);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->dict().empty());
}

TEST_F(Icons, MissingImagesShareOnePlaceholderForEachURL) {
  const auto icon = Parse<TKVx_QELVDComponentIcon>(
      "id: 'no_id_set' variant { url: '//h/day' } variant { url: '//h/night' context: DARK }");
  TKVx_IconDictionary dictionary;
  const auto day = TKVx_IconResource::create(walker_, "https://h/day", kRegular);
  dictionary.setIconResource(day, day->key());

  EXPECT_TRUE(dictionary.iconResourceForIconID("https://h/day", kRegular, kDefault));
  EXPECT_FALSE(dictionary.iconResourceForIconID("https://h/day", kRegular, kDark));
  EXPECT_NE((TKVx_IconKey{"https://h/day", ""}), (TKVx_IconKey{"https://h/day", ""}));

  IconsToResolve wanted;
  const TKVx_XEJCRenderableComponentIcon first(icon, "", &wanted, &dictionary, XEJTravelMode::kTransit);
  const TKVx_XEJCRenderableComponentIcon second(icon, "", &wanted, &dictionary, XEJTravelMode::kTransit);
  ASSERT_THAT(wanted, ElementsAre(Key("https://h/night")));
  EXPECT_EQ(first.componentId(), "https://h/night");
  EXPECT_EQ(first.image(), walker_);
  EXPECT_EQ(first.darkImage(), TKVx_XEJSharedImages::imageForTravelMode(XEJTravelMode::kTransit, {}));

  const UIImage night(Bitmap::create(2, 2));
  wanted.begin()->second->setImage(night);
  EXPECT_EQ(first.darkImage(), night);
  EXPECT_EQ(second.darkImage(), night);
}

TEST_F(Icons, AComponentIconIsLookedUpByItsIDOrReservedUnderItsFirstURL) {
  const auto icon = Parse<TKVx_QELVDComponentIcon>(
      "id: 'tram' variant { url: '//h/a.png' format: BITMAP } variant { url: '//h/a.svg' format: SVG }");
  EXPECT_EQ(TKVx_XEJIconURLString(icon, TKVx_QELVDImageOptions::SVG), "//h/a.svg");
  EXPECT_EQ(
      TKVx_XEJIconURLString(Parse<TKVx_QELVDComponentIcon>("variant { url: '//h/a.png' } variant { url: '//h/b.png' }"),
                            TKVx_QELVDImageOptions::SVG),
      "//h/a.png");
  EXPECT_EQ(TKVx_XEJIconIDOrVariantURL(Parse<TKVx_QELVDComponentIcon>("variant {}"), "https://h/a.png"),
            "https://h/a.png");
  EXPECT_FALSE(TKVx_XEJIconURLString(Parse<TKVx_QELVDComponentIcon>("id: 'tram'"), 0));
  EXPECT_EQ(TKVx_XEJIconIDOrVariantURL(icon, "https://h/a.png"), "tram");
  EXPECT_EQ(TKVx_XEJIconIDOrVariantURL(Parse<TKVx_QELVDComponentIcon>("id: 'no_id_set'"), "https://h/a.png"),
            "https://h/a.png");

  IconsToResolve wanted;
  const auto placeholder = TKVx_XEJIconResourceForComponentIcon(icon, "", &wanted, nullptr);
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->key(), (TKVx_IconKey{"tram", kRegular, kDefault}));
  EXPECT_THAT(wanted, ElementsAre(std::pair("https://h/a.png", placeholder)));
  EXPECT_EQ(TKVx_XEJIconResourceForComponentIcon(icon, "", &wanted, nullptr), placeholder);

  TKVx_IconDictionary icons;
  const auto tram = TKVx_IconResource::create(walker_, "tram", kRegular);
  icons.setIconResource(tram, tram->key());
  EXPECT_EQ(TKVx_XEJIconResourceForComponentIcon(icon, "", nullptr, &icons), tram);
  EXPECT_FALSE(TKVx_XEJIconResourceForComponentIcon(Parse<TKVx_QELVDComponentIcon>("id: 'bus' variant {}"), "", &wanted,
                                                    &icons));
  // Without variants only the dictionary can answer.
  EXPECT_THAT(IconResourcesByContextForComponentIcon(Parse<TKVx_QELVDComponentIcon>("id: 'tram'"), "", &wanted, &icons),
              ElementsAre(std::pair(kDefault, tram)));
  EXPECT_TRUE(
      IconResourcesByContextForComponentIcon(Parse<TKVx_QELVDComponentIcon>("id: 'bus'"), "", &wanted, &icons).empty());
  EXPECT_TRUE(IconResourcesByContextForComponentIcon({}, "", &wanted, &icons).empty());
  EXPECT_EQ(wanted.size(), 1u);
  // Of two variants for one context, the later is kept.
  const auto twice = IconResourcesByContextForComponentIcon(
      Parse<TKVx_QELVDComponentIcon>("id: 'ferry' variant { url: '//h/f1' } variant { url: '//h/f2' }"), "", &wanted,
      &icons);
  EXPECT_THAT(twice, ElementsAre(std::pair(kDefault, wanted.at("https://h/f2"))));

  const auto lines = Parse<TKVx_QELVDLine>(R"(
      snippet { type: 5 }
      snippet { type: 4 icon { id: 'vehicle' } }
      snippet { type: 5 icon { id: 'first' } }
      snippet { type: 5 icon { id: 'second' } })");
  google::protobuf::RepeatedPtrField<TKVx_QELVDLine> both;
  *both.Add() = lines;
  both.Add()->add_snippet()->set_type(5);
  const auto found = TKVx_XEJLineIconsFromLines(both);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->id(), "first");
}

TEST_F(Icons, AnSVGResourceDrawsEachSizeOnceUntilItsDataChanges) {
  const auto resource = TKVx_XEJSVGResource::resourceWithURL("//h/a.svg");
  resource->updateWithServerResource({ResourceType::kSVG, "https://h/other.svg", "<svg/>"});
  resource->updateWithServerResource({ResourceType::kBitmap, "https://h/a.svg", "<svg/>"});
  EXPECT_FALSE(resource->imageWithSize({8, 8}));

  resource->updateWithServerResource({ResourceType::kSVG, "https://h/a.svg", "<svg/>"});
  const UIImage image = resource->imageWithSize({8, 8});
  ASSERT_TRUE(image);
  EXPECT_EQ(resource->imageWithSize({8, 8}), image);
  EXPECT_NE(resource->imageWithSize({8, 4}), image);
  EXPECT_EQ(resource->imageWithSize({0, 6}).size(), (CGSize{6, 6}));
  EXPECT_TRUE(RoundTrip(resource)->imageWithSize({8, 8}));
  resource->setSvgData("<svg></svg>");
  EXPECT_NE(resource->imageWithSize({8, 8}), image);
}

TEST_F(Icons, ComponentsAreBuiltSpokenAndArchived) {
  const auto line = Parse<TKVx_QELVDLine>(R"(
      snippet { type: 2 text_box { text: 'Line 4' background_color: '#ff8000' text_color: 'red' } no_whitespace_after: true }
      snippet { type: 9 text_box { text: 'ignored' } icon { id: 'ignored' } }
      snippet { type: 4 icon { id: 'tram' } text_box { text: 'ignored' } }
      snippet { type: 2 text_box {} }
      snippet { type: 1 icon { id: 'walk.png' alt: 'Walk' subscript_text: '5' variant { url: '//h/walk' } } }
      snippet { type: 20 }
      snippet { type: 4 icon { id: 'bus' alt: 'Bus' } })");
  std::string spoken;
  const auto components = Component::renderableComponentsFromProtos(line.snippet(), nullptr, kRegular, &spoken);
  ASSERT_EQ(components.size(), 6u);
  EXPECT_EQ(spoken, "Line 4, then walk Bus");
  EXPECT_TRUE(components[0]->noWhitespaceAfter());
  EXPECT_EQ(TKVx_XEJFindRenderableComponentIcon(RenderableType::kTravelModeIcon, components)->image(), walker_);

  EXPECT_EQ(components[1]->classType(), RenderableClassType::kSeparator);
  EXPECT_EQ(components[2]->classType(), RenderableClassType::kIcon);
  const auto [vehicle, others] = Component::getFirstVehicleOrTravelModeRenderable(components);
  EXPECT_EQ(vehicle, components[2]);
  EXPECT_EQ(others.size(), 5u);
  EXPECT_EQ(Component::getFirstVehicleOrTravelModeRenderable({components[0], components[3], components[5]}).vehicle,
            components[3]);
  const auto noVehicle = Component::getFirstVehicleOrTravelModeRenderable({components[0], components[1]});
  EXPECT_FALSE(noVehicle.vehicle);
  EXPECT_THAT(noVehicle.others, ElementsAre(components[0], components[1]));

  // Archives name each kind of component, so that stored lists read back into the same kinds.
  const std::string archived = foundation::ArchiveObject(components);
  for (const char* name : {"RenderableComponentIcon", "RenderableComponentText", "RenderableComponentSeparator",
                           "RenderableComponentPossibleLineBreak"}) {
    EXPECT_THAT(archived, testing::HasSubstr(name));
  }

  const auto restored = RoundTrip(components);
  ASSERT_EQ(restored.size(), components.size());
  for (const size_t i : {0, 2, 3, 5}) {
    EXPECT_TRUE(restored[i]->isEqual(*components[i])) << i;
    EXPECT_EQ(restored[i]->hash(), components[i]->hash());
  }
  EXPECT_FALSE(restored[2]->isEqual(*components[3]));
  EXPECT_EQ(restored[4]->classType(), RenderableClassType::kPossibleLineBreak);
  const auto text = TKVx_XEJFindRenderableComponentText(RenderableType::kText, restored);
  EXPECT_EQ(text->backgroundColor(), UIColor::fromRGB(0xFF8000));
  EXPECT_FALSE(text->textColor());

  const TKVx_XEJCRenderableComponentText green(Parse<TKVx_QELVDTextBox>("text: 'A' text_color: '#00ff00'"));
  EXPECT_EQ(green.textColor(), UIColor::fromRGB(0x00FF00));
  EXPECT_FALSE(green.backgroundColor());
  EXPECT_TRUE(green.isEqual(TKVx_XEJCRenderableComponentText("A", UIColor::fromRGB(0x00FF00), UIColor())));
  for (const auto& other : {TKVx_XEJCRenderableComponentText("B", UIColor::fromRGB(0x00FF00), UIColor()),
                            TKVx_XEJCRenderableComponentText("A", UIColor(), UIColor()),
                            TKVx_XEJCRenderableComponentText("A", UIColor::fromRGB(0x00FF00), UIColor::redColor())}) {
    EXPECT_FALSE(green.isEqual(other)) << other.description();
  }
}

TEST_F(Icons, ATravelModeHintComesOnlyFromTheWalkingOrDrivingIcon) {
  const std::pair<const char*, XEJTravelMode> cases[] = {
      {"type: 1 icon { id: 'walk.png' }", XEJTravelMode::kWalking},
      {"type: 1 icon { id: 'drive.png' }", XEJTravelMode::kDriving},
      {"type: 1 icon { id: 'bike.png' }", XEJTravelMode::kTransit},
      {"type: 4 icon { id: 'walk.png' }", XEJTravelMode::kTransit},
  };
  for (const auto& [text, mode] : cases) {
    EXPECT_EQ(Component::travelModeHintForRenderableProto(Parse<TKVx_QELVDRenderableComponent>(text)), mode) << text;
  }
  const TKVx_XEJCRenderableComponentIcon placed(
      Parse<TKVx_QELVDComponentIcon>("id: 'bus' subscript_position_relative_to_width_of_icon: 0.5"), kRegular, nullptr,
      nullptr, XEJTravelMode::kTransit);
  EXPECT_EQ(placed.subscriptPositionRelativeToWidthOfIcon(), 0.5);
  EXPECT_EQ(RoundTrip(placed).subscriptPositionRelativeToWidthOfIcon(), 0.5);
}

TEST_F(Icons, AListIsSpokenWithTheDelimiterAfterASeparator) {
  using Icon = TKVx_XEJCRenderableComponentIcon;
  const auto icon = [](std::string alt, XEJTravelMode mode) {
    return std::make_shared<Icon>("id", kRegular, IconResourcesByContext{}, "", 0.85, std::move(alt), mode);
  };
  const auto text = [](std::string text) {
    return std::make_shared<TKVx_XEJCRenderableComponentText>(std::move(text), UIColor(), UIColor());
  };
  const auto separator = std::make_shared<TKVx_XEJCRenderableComponentSeparator>();
  EXPECT_EQ(TKVx_XEJAssembleAccessibilityTripDescription({text("A"), separator, icon("B", XEJTravelMode::kWalking),
                                                          icon("", XEJTravelMode::kWalking), text("C")}),
            "A, then b C");
  EXPECT_EQ(TKVx_XEJAssembleAccessibilityTripDescription({text("A"), separator, icon("B", XEJTravelMode::kTransit)}),
            "A, then B");
  EXPECT_EQ(TKVx_XEJAssembleAccessibilityTripDescription({separator, icon("B", XEJTravelMode::kWalking), text("C")}),
            "B C");

  // Neither the ID nor the spoken text tells two icons apart.
  const Icon named("one", kRegular, {}, "5", 0.85, "Bus", XEJTravelMode::kTransit);
  EXPECT_TRUE(named.isEqual(Icon("two", kRegular, {}, "5", 0.85, "Tram", XEJTravelMode::kTransit)));
  EXPECT_EQ(named.hash(), Icon("two", kRegular, {}, "5", 0.85, "Tram", XEJTravelMode::kTransit).hash());
  EXPECT_FALSE(named.isEqual(Icon("one", kRegular, {}, "6", 0.85, "Bus", XEJTravelMode::kTransit)));
  EXPECT_FALSE(named.isEqual(Icon("one", kRegular, {}, "5", 0.85, "Bus", XEJTravelMode::kWalking)));
  auto restored = foundation::UnarchiveObject<Icon>(foundation::ArchiveObject(named)).value();
  EXPECT_EQ(restored.altText(), "");
  EXPECT_EQ(restored.componentId(), "one");

  Icon vehicle("one", kRegular, {}, "5", 0.85, "Bus", XEJTravelMode::kTransit);
  vehicle.setType(RenderableType::kVehicleIcon);
  EXPECT_FALSE(named.isEqual(vehicle));
  const auto bus = TKVx_IconResource::create({}, "bus", kRegular);
  EXPECT_FALSE(named.isEqual(Icon("one", kRegular, {{kDefault, bus}}, "5", 0.85, "Bus", XEJTravelMode::kTransit)));
  // An archive that holds a context without its resource is refused.
  const Icon damaged("one", kRegular, {{kDefault, nullptr}}, "5", 0.85, "Bus", XEJTravelMode::kTransit);
  EXPECT_FALSE(foundation::UnarchiveObject<Icon>(foundation::ArchiveObject(damaged)).ok());
}

TEST_F(Icons, ATravelModeIconIsDrawnByTheKit) {
  const TKVx_XEJCRenderableComponentIcon driving(XEJTravelMode::kDriving, "3");
  const TKVx_XEJCRenderableComponentIcon walking(XEJTravelMode::kWalking, "");
  EXPECT_EQ(driving.subscriptPositionRelativeToWidthOfIcon(), 1.0);
  EXPECT_EQ(walking.subscriptPositionRelativeToWidthOfIcon(), 0.85f);
  EXPECT_EQ(driving.componentId(), "synthetically created");
  EXPECT_EQ(driving.iconType(), kRegular);
  EXPECT_EQ(driving.subscriptText(), "3");
  const auto& resource = driving.resourcesByContext().at(kDefault);
  EXPECT_EQ(resource->iconId(), "synthetically created");
  EXPECT_EQ(resource->iconType(), "synthetically created");
  EXPECT_TRUE(driving.image());
  EXPECT_EQ(driving.image(), resource->image());

  // The shape is drawn in the palette's grey 800, which lightens in the dark appearance.
  const auto inkOf = [](const UIImage& image) {
    const auto& bitmap = *image.bitmap();
    uint32_t ink = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
      for (int x = 0; x < bitmap.width(); ++x) {
        if (bitmap.alphaAt(x, y) > ink >> 24) ink = bitmap.argbAt(x, y);
      }
    }
    return ink & 0xFFFFFF;
  };
  for (const auto* icon : {&driving, &walking}) {
    EXPECT_EQ(inkOf(icon->image().resolvedImage(UITraitCollection::light())), 0x3D4044u);
    EXPECT_EQ(inkOf(icon->image().resolvedImage(UITraitCollection::dark())), 0xD8DBDEu);
  }
}

}  // namespace
