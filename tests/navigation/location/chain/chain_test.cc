#include <limits>
#include <thread>

#include <gmock/gmock.h>

#include "map_framework/messages/geometry_conversions.h"
#include "map_framework/services/storage.h"
#include "navigation/location/chain/location_descriptor_manager.h"
#include "navigation/location/chain/location_shift_provider.h"
#include "navigation/location/chain/simple_steps.h"
#include "support/platform/test_platform.h"

namespace {

TKVDMutableLocation FixAt(double latitude, double longitude) {
  TKVDMutableLocation fix;
  fix.setPosition(latitude, longitude);
  fix.hAccuracy = 5;
  return fix;
}

struct ShiftService : TKVLocationShiftService {
  void getLocationShiftWithRequest(const TKVx_PRWLocationShiftRequestProto& request, Handler handler) override {
    ++requests;
    if (!answers) return;
    auto response = std::make_shared<TKVx_PRWLocationShiftResponseProto>();
    response->mutable_coefficient()->Add(coefficients.begin(), coefficients.end());
    response->set_valid_square_length(200'000);
    response->set_cache_square_length(400'000);
    *response->mutable_original_point() = request.original_point();
    handler(response, error);
  }

  /// 0.001 degrees to the north and 0.002 to the east.
  std::vector<int64_t> coefficients = {1'000'000'000, 1'000'000, 0, 2'000'000'000, 0, 1'000'000};
  int requests = 0;
  bool answers = true;
  std::optional<foundation::Error> error;
};

class ChainTest : public PlatformTest {
 protected:
  template <typename Step>
  TKVDLocation::Ptr pass(Step& step, const TKVDLocation& location) {
    const auto output = std::make_shared<TKVx_MostRecentLocationListener>(/*isProvider=*/false);
    dispatcher->addListener(output, step.locationProviderID());
    step.updateLocation(location.copy(), *dispatcher);
    return output->mostRecentLocation();
  }

  const std::shared_ptr<TKVx_LocationDispatcher> dispatcher = std::make_shared<TKVx_LocationDispatcher>();
  const std::shared_ptr<ShiftService> service = std::make_shared<ShiftService>();
  std::shared_ptr<TKVx_LocationShiftProvider> shift = TKVx_LocationShiftProvider::create(service);
};

TEST_F(ChainTest, TheCompassIsTheBearingUntilTheFirstCourse) {
  TKVx_LocationFixupProvider fixup;
  TKVDMutableLocation fix = FixAt(48, 11);
  fix.heading = 70;
  EXPECT_EQ(pass(fixup, fix)->bearing, 70);
  EXPECT_EQ(pass(fixup, fix)->bearing, 70) << "a bearing from the compass is not a course";
  fix.bearing = 10;
  EXPECT_EQ(pass(fixup, fix)->bearing, 10);
  fix.bearing = -1;
  EXPECT_FALSE(pass(fixup, fix)->hasBearing());
}

TEST_F(ChainTest, TheAccuracyHasAFloorButStaysAbsentWithoutOne) {
  const struct {
    double given;
    double fixed;
  } cases[] = {{2.5, 4}, {4, 4}, {9, 9}, {-1, -1}};
  for (const auto& [given, fixed] : cases) {
    TKVx_LocationFixupProvider fixup;
    TKVDMutableLocation fix;
    fix.hAccuracy = given;
    EXPECT_EQ(pass(fixup, fix)->hAccuracy, fixed) << given;
  }
}

TEST_F(ChainTest, ALateListenerCatchesUpOnlyWithAPositionAndOnlyWhileTheProviderHasListeners) {
  struct Remembering : TKVx_LocationProvider {};
  const Remembering provider;
  const auto first = std::make_shared<TKVx_MostRecentLocationListener>(/*isProvider=*/false);
  dispatcher->addListener(first, provider.locationProviderID());
  const auto joining = [&] {
    const auto late = std::make_shared<TKVx_MostRecentLocationListener>(/*isProvider=*/false);
    dispatcher->addListener(late, provider.locationProviderID());
    const bool caughtUp = late->mostRecentLocation() != nullptr;
    dispatcher->removeListener(late.get(), provider.locationProviderID());
    return caughtUp;
  };

  dispatcher->providerDidUpdateToLocation(provider, TKVDMutableLocation().copy());
  EXPECT_TRUE(first->mostRecentLocation());
  EXPECT_FALSE(joining()) << "a location without a position";
  dispatcher->providerDidUpdateToLocation(provider, FixAt(1, 2).copy());
  EXPECT_TRUE(joining());
  EXPECT_TRUE(joining()) << "another listener still holds it";
  dispatcher->removeListener(first.get(), provider.locationProviderID());
  EXPECT_FALSE(joining()) << "the last listener took the location with it";
}

TEST_F(ChainTest, AListenerIsAddedOnceAndAllAreForgottenAtOnce) {
  struct Counter : TKVx_LocationListener {
    void updateLocation(const TKVDLocation::Ptr&, TKVx_LocationDispatcher&) override { ++fixes; }
    int fixes = 0;
  };
  struct Provider : TKVx_LocationProvider {};
  const Provider provider;
  const auto counter = std::make_shared<Counter>();
  dispatcher->addListener(counter, provider.locationProviderID());
  dispatcher->providerDidUpdateToLocation(provider, FixAt(1, 2).copy());
  dispatcher->addListener(counter, provider.locationProviderID());
  EXPECT_EQ(counter->fixes, 1) << "already listening";

  // A step that hands on what it remembers, as the chain's end does.
  const auto relay = std::make_shared<TKVx_MostRecentLocationListener>(/*isProvider=*/true);
  const auto after = std::make_shared<Counter>();
  dispatcher->addListener(relay, provider.locationProviderID());
  dispatcher->addListener(after, relay->locationProviderID());
  dispatcher->providerDidUpdateToLocation(provider, FixAt(3, 4).copy());
  EXPECT_EQ(relay->mostRecentLocation()->latitude, 3);
  EXPECT_EQ(after->fixes, 2) << "the relay's catch-up, then the new fix";

  // One that only remembers hands nothing on.
  const auto quiet = std::make_shared<TKVx_MostRecentLocationListener>(/*isProvider=*/false);
  dispatcher->removeListener(relay.get(), provider.locationProviderID());
  dispatcher->addListener(quiet, provider.locationProviderID());
  dispatcher->providerDidUpdateToLocation(provider, FixAt(4, 4).copy());
  EXPECT_EQ(quiet->mostRecentLocation()->latitude, 4);
  EXPECT_EQ(after->fixes, 2);

  dispatcher->removeAllListeners();
  dispatcher->providerDidUpdateToLocation(provider, FixAt(5, 6).copy());
  EXPECT_EQ(counter->fixes, 3);
  const auto late = std::make_shared<Counter>();
  dispatcher->removeAllListeners();
  dispatcher->addListener(late, provider.locationProviderID());
  EXPECT_EQ(late->fixes, 0) << "nothing remembered";
}

TEST_F(ChainTest, InTheRegionEveryPositionIsShiftedToMicroDegrees) {
  const auto stored = TKVx_LocationShiftProvider::create(nullptr);
  const auto shifted = pass(*stored, FixAt(30.1234567, 100.0000006));
  EXPECT_TRUE(shifted->shifted);
  EXPECT_EQ(shifted->coordinate(), (TKVCoordinate{30.123457, 100.000001}));
  EXPECT_EQ(shifted->hAccuracy, 5);
  EXPECT_FALSE(pass(*stored, FixAt(20, 71.999999))->shifted);
  EXPECT_TRUE(pass(*stored, FixAt(3, 72))->shifted);
  EXPECT_TRUE(pass(*stored, FixAt(54, 136))->shifted);
}

TEST_F(ChainTest, TheNeighbourhoodOfATransformReachesAcrossTheDateLine) {
  TKVx_PRWLocationShiftResponseProto response;
  response.mutable_coefficient()->Add(service->coefficients.begin(), service->coefficients.end());
  response.set_cache_square_length(400'000);
  response.set_valid_square_length(400'000);
  *response.mutable_original_point() = TKVMapPointProtoFromCoordinate({40, 179.95});
  ASSERT_TRUE(shift->applyResponseProto(response));
  EXPECT_FALSE(shift->needsUpdate({40, -179.95})) << "359.9 degrees apart is 0.1 degrees";
  EXPECT_FALSE(shift->needsUpdate({40.19, 179.95}));
  EXPECT_TRUE(shift->needsUpdate({40.2, 179.95}));
  EXPECT_TRUE(shift->needsExtraDeviation({40, 179.7}));

  response.set_status(TKVx_PRWLocationShiftResponseProto::FAILED);
  EXPECT_FALSE(shift->applyResponseProto(response));
}

TEST_F(ChainTest, TheSquareAroundTheReferenceLeavesOutItsEdge) {
  for (const int32_t lengthE6 : {1'000'000, std::numeric_limits<int32_t>::max()}) {
    EXPECT_FALSE(shift->isInsideSquare({40, 100}, lengthE6)) << "no reference point yet, however large the square";
  }
  TKVx_PRWLocationShiftResponseProto response;
  response.mutable_coefficient()->Add(service->coefficients.begin(), service->coefficients.end());
  *response.mutable_original_point() = TKVMapPointProtoFromCoordinate({40, 100});
  ASSERT_TRUE(shift->applyResponseProto(response));
  const struct {
    TKVCoordinate coordinate;
    bool inside;
  } cases[] = {{{40.24, 100.24}, true}, {{40.25, 100}, false}, {{39.75, 100}, false},
               {{40, 100.25}, false},   {{40, 99.75}, false},  {{40, 99.76}, true}};
  for (const auto& [coordinate, inside] : cases) {
    EXPECT_EQ(shift->isInsideSquare(coordinate, 250'000), inside) << coordinate.latitude << "," << coordinate.longitude;
  }
}

TEST_F(ChainTest, AsksOnceForEachNewPlaceAndNeverForWhereTheAnswerIsFrom) {
  service->answers = false;
  for (const TKVCoordinate coordinate : {TKVCoordinate{30, 100}, {30, 100}, {31, 100}, {30, 100}}) {
    shift->setRequestCoordinate(coordinate);
  }
  EXPECT_EQ(service->requests, 3);
  shift->reset();
  shift->setRequestCoordinate({30, 100});
  EXPECT_EQ(service->requests, 4) << "a reset forgets the last request";

  TKVx_PRWLocationShiftResponseProto response;
  response.mutable_coefficient()->Add(service->coefficients.begin(), service->coefficients.end());
  *response.mutable_original_point() = TKVMapPointProtoFromCoordinate({32, 100});
  ASSERT_TRUE(shift->applyResponseProto(response));
  shift->setRequestCoordinate({32, 100});
  shift->setRequestCoordinate(kTKVCoordinateInvalid);
  EXPECT_EQ(service->requests, 4);
}

TEST_F(ChainTest, AFailedRequestKeepsTheTransformInForce) {
  pass(*shift, FixAt(30, 100));
  service->error = foundation::Error{"network", 1};
  service->coefficients = {0, 1'000'000, 0, 0, 0, 1'000'000};
  EXPECT_EQ(pass(*shift, FixAt(35, 100))->latitude, 35.001);
  platform.restart();
  EXPECT_EQ(pass(*TKVx_LocationShiftProvider::create(nullptr), FixAt(35, 100))->latitude, 35.001)
      << "the failed answer is not stored";
}

TEST_F(ChainTest, ShiftsInsideTheRegionAndAsksAgainOnlyBeyondTheCachedSquare) {
  EXPECT_FALSE(pass(*shift, FixAt(54.000001, 100))->shifted);
  const auto shifted = pass(*shift, FixAt(54, 100));
  EXPECT_EQ(shifted->coordinate(), (TKVCoordinate{54.001, 100.002}));
  EXPECT_EQ(shifted->hAccuracy, 5);
  EXPECT_EQ(pass(*shift, FixAt(54, 100.15))->hAccuracy, 5 + 629);
  EXPECT_EQ(service->requests, 1);
  pass(*shift, FixAt(54, 100.25));
  EXPECT_EQ(service->requests, 2);
}

TEST_F(ChainTest, TheShiftSurvivesARestartUnlessItIsDamaged) {
  pass(*shift, FixAt(30, 100));
  platform.restart();
  EXPECT_EQ(pass(*TKVx_LocationShiftProvider::create(nullptr), FixAt(30, 100))->latitude, 30.001);

  TKVx_InjectStandardUserDefaults()->set(kXEJDefaultKeyLocationShiftData, "\xff\xff");
  EXPECT_EQ(pass(*TKVx_LocationShiftProvider::create(nullptr), FixAt(30, 100))->latitude, 30);
  EXPECT_TRUE(TKVx_InjectStandardUserDefaults()->value(kXEJDefaultKeyLocationShiftData).isNull());

  TKVx_PRWLocationShiftResponseProto refused;
  refused.set_status(TKVx_PRWLocationShiftResponseProto::FAILED);
  TKVx_InjectStandardUserDefaults()->set(kXEJDefaultKeyLocationShiftData, refused.SerializeAsString());
  TKVx_LocationShiftProvider::create(nullptr);
  EXPECT_TRUE(TKVx_InjectStandardUserDefaults()->value(kXEJDefaultKeyLocationShiftData).isNull());
}

TEST_F(ChainTest, AResetMovesNothingAgain) {
  pass(*shift, FixAt(30, 100));
  shift->reset();
  service->answers = false;
  EXPECT_EQ(shift->shiftedLocation(FixAt(30, 100).copy())->latitude, 30);
}

TEST_F(ChainTest, UnusableCoefficientsMoveNothing) {
  service->coefficients.pop_back();
  EXPECT_EQ(pass(*shift, FixAt(30, 100))->latitude, 30);
  EXPECT_TRUE(TKVx_InjectStandardUserDefaults()->value(kXEJDefaultKeyLocationShiftData).isNull());
  service->coefficients.assign(6, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(pass(*shift, FixAt(31, 100))->latitude, 31);
  service->coefficients = {1'000'000'000, 1'000'000, 0, 2'000'000'000, 0, 1'000'000, 0};
  EXPECT_EQ(pass(*shift, FixAt(32, 100))->latitude, 32);
}

TEST_F(ChainTest, ALocationIsShiftedWhollyByOneAnswerWhileAnotherArrives) {
  service->answers = false;
  const auto answer = [&](int64_t north, int64_t east) {
    TKVx_PRWLocationShiftResponseProto response;
    for (const int64_t c : {north, int64_t{1'000'000}, int64_t{0}, east, int64_t{0}, int64_t{1'000'000}}) {
      response.add_coefficient(c);
    }
    *response.mutable_original_point() = TKVMapPointProtoFromCoordinate({30, 100});
    response.set_cache_square_length(400'000);
    return response;
  };
  const auto first = answer(1'000'000'000, 2'000'000'000), second = answer(3'000'000'000, 6'000'000'000);
  ASSERT_TRUE(shift->applyResponseProto(first));
  const std::jthread answering([&] {
    for (int i = 0; i < 500; ++i) shift->applyResponseProto(i % 2 ? first : second);
  });
  for (int i = 0; i < 500; ++i) {
    const TKVCoordinate moved = shift->shiftedLocation(FixAt(30, 100).copy())->coordinate();
    ASSERT_NEAR(moved.longitude - 100, 2 * (moved.latitude - 30), 1e-9);
  }
}

TEST_F(ChainTest, ShiftedMicroDegreesAreCutTowardsZero) {
  service->coefficients = {-1, -1'000'000, 0, 1, 1'000'000, 0};
  const auto shifted = pass(*shift, FixAt(30, 100));
  EXPECT_EQ(shifted->coordinate(), (TKVCoordinate{-30, 30}));
}

TEST_F(ChainTest, DescriptorsChangeOnlyWithThePosition) {
  struct Listener : TKVLocationDescriptorListener {
    void setLocationDescriptors(std::vector<TKVx_LOCULocationDescriptor> list) override { updates.push_back(list); }
    std::vector<std::vector<TKVx_LOCULocationDescriptor>> updates;
  };
  const auto listener = std::make_shared<Listener>();
  TKVx_LocationDescriptorManager manager;
  manager.addListener(listener);
  TKVDMutableLocation fix = FixAt(-33.5, 151);
  fix.speed = 10;
  for (const int64_t time : {1000, 2000}) {
    fix.timestamp = time;
    EXPECT_EQ(pass(manager, fix)->timestamp, time);
  }
  manager.setDirectionsStartLocationDescriptor(manager.directionsStartLocationDescriptorForLocation(fix));

  ASSERT_EQ(listener->updates.size(), 2);
  const auto& descriptors = listener->updates.back();
  ASSERT_EQ(descriptors.size(), 2);
  EXPECT_EQ(descriptors[0].latlng().latitude_e7(), -334999999);
  EXPECT_EQ(descriptors[0].radius(), 5000);
  EXPECT_EQ(descriptors[0].attributes().speed_kph(), 36);
  EXPECT_EQ(descriptors[0].timestamp(), 1'000'000);
  EXPECT_EQ(descriptors[1].producer(), TKVx_LOCULocationDescriptor::DIRECTIONS_START);

  fix.setLatitude(-33.6);
  pass(manager, fix);
  ASSERT_EQ(listener->updates.size(), 3);
  EXPECT_EQ(listener->updates.back()[0].latlng().latitude_e7(), -335999999);
  manager.receivedUnknownLocation();
  ASSERT_EQ(listener->updates.size(), 4);
  ASSERT_EQ(listener->updates.back().size(), 1);
  EXPECT_EQ(listener->updates.back()[0].producer(), TKVx_LOCULocationDescriptor::DIRECTIONS_START);
  pass(manager, fix);
  EXPECT_EQ(listener->updates.size(), 5) << "the same place again, after it was unknown";
}

TEST_F(ChainTest, ADescriptorSaysWhoMadeItAndOnlyWhatTheLocationHas) {
  using Descriptor = TKVx_LOCULocationDescriptor;
  TKVDMutableLocation fix = FixAt(10, 20);
  fix.bearing = 89.6;
  fix.speed = 10.15;
  fix.levelFeatureID = {.cellID = 7, .fprint = 9};
  const Descriptor device = TKVx_LocationDescriptorManager::locationDescriptorForLocation(fix);
  EXPECT_EQ((std::pair{device.level_feature_id().cell_id(), device.level_feature_id().fprint()}),
            (std::pair<uint64_t, uint64_t>{7, 9}));
  EXPECT_EQ((std::pair{device.producer(), device.role()}), (std::pair{Descriptor::DEVICE, Descriptor::CURRENT}));
  EXPECT_EQ(device.attributes().bearing_degrees(), 90);
  EXPECT_EQ(device.attributes().speed_kph(), 37);
  EXPECT_EQ(device.latlng().longitude_e7(), 200'000'000);
  const Descriptor snapped = TKVx_LocationDescriptorManager::routeSnappedLocationDescriptorForLocation(fix);
  EXPECT_EQ((std::pair{snapped.producer(), snapped.role()}),
            (std::pair{Descriptor::ROUTE_SNAPPED, Descriptor::FOR_REQUEST}));
  const Descriptor start = TKVx_LocationDescriptorManager::directionsStartLocationDescriptorForLocation(fix);
  EXPECT_EQ((std::pair{start.producer(), start.role()}),
            (std::pair{Descriptor::DIRECTIONS_START, Descriptor::FOR_REQUEST}));

  TKVDMutableLocation bare;
  bare.latitude = 10;
  bare.rawLocation = [] {
    TKVDMutableLocation raw = FixAt(10, 20);
    raw.bearing = 45;
    return raw.copy();
  }();
  const Descriptor sparse = TKVx_LocationDescriptorManager::locationDescriptorForLocation(bare);
  EXPECT_FALSE(sparse.has_radius() || sparse.attributes().has_speed_kph() || sparse.has_timestamp() ||
               sparse.has_level_feature_id());
  EXPECT_EQ(sparse.attributes().bearing_degrees(), 45) << "the receiver's own course";
  fix.rawLocation = bare.rawLocation;
  EXPECT_EQ(TKVx_LocationDescriptorManager::locationDescriptorForLocation(fix).attributes().bearing_degrees(), 90)
      << "the snapped course first";
  bare.rawLocation = nullptr;
  EXPECT_FALSE(TKVx_LocationDescriptorManager::locationDescriptorForLocation(bare).attributes().has_bearing_degrees());
}

}  // namespace
