#include "map_framework/services/network/connection.h"

#include <gmock/gmock.h>

#include "map_framework/messages/resources.pb.h"
#include "map_framework/services/error_reporter.h"
#include "map_framework/services/host.h"
#include "map_framework/services/network/server_resources.h"
#include "map_framework/services/services.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using foundation::URLError;
using testing::ElementsAre;
using Descriptor = TKVx_LOCULocationDescriptor;
using Response = TKVx_PRWResourceResponseProto;

std::string Failed(URLError code) { return foundation::MakeURLError(code).description(); }

Response File(const std::string& body, const std::string& contentType = "", int code = 200) {
  Response response;
  auto& file = *response.add_response();
  file.set_body(body);
  file.set_content_type(contentType);
  file.set_response_code(code);
  return response;
}

class Connection : public PlatformTest {
 protected:
  std::shared_ptr<TKVDASHProtobufferRequest> request(int id = 1) {
    return TKVDASHProtobufferRequest::requestWithID<Response>(
        id, TKVx_PRWResourceRequestProto(), dispatch::MainQueue(), [this](auto response, const auto& error) {
          EXPECT_TRUE(dispatch::IsMainThread());
          EXPECT_NE(response != nullptr, error.has_value());
          answers_.push_back(error ? error->description() : response->response(0).body());
        });
  }

  std::shared_ptr<ScriptedTransport> transport_ = ScriptedTransport::install();
  std::shared_ptr<TKVDASHConnection> connection_ = TKVServices::sharedServicesSync()->connection();
  std::vector<std::string> answers_;
};

TEST_F(Connection, AnswersEveryRequestOnceUnlessCancelled) {
  const auto cancelled = request();
  for (const auto& each : {request(), request(), cancelled, request()}) connection_->sendRequest(each);
  const auto calls = transport_->calls();
  calls.at(0).respond(File("first"));
  calls.at(0).respond(File("again"));
  calls.at(1).completion("\xff\xff", std::nullopt);
  calls.at(2).completion(File("unwanted").SerializeAsString(), std::nullopt);
  cancelled->cancel();
  dispatch::RunFor(60);
  calls.at(3).respond(File("too late"));
  EXPECT_THAT(answers_, ElementsAre("first", Failed(URLError::kCannotParseResponse), Failed(URLError::kTimedOut)));
}

TEST_F(Connection, SendsUrgentRequestsFirstWithTheKeyAndOverriddenLocations) {
  const auto descriptor = [](Descriptor::Producer producer, int64_t timestamp) {
    Descriptor result;
    result.set_producer(producer);
    result.set_timestamp(timestamp);
    return result;
  };
  TKVServices::provideAPIKey("key");
  connection_->setLocationDescriptors({descriptor(Descriptor::DEVICE, 1), descriptor(Descriptor::DIRECTIONS_START, 2)});
  connection_->enqueueRequest(request(1));
  const auto urgent = request(2);
  urgent->addLocationDescriptorOverride(descriptor(Descriptor::DEVICE, 3));
  connection_->sendRequest(urgent);

  const auto calls = transport_->calls();
  const auto at = [](int64_t timestamp) { return testing::Property(&Descriptor::timestamp, timestamp); };
  EXPECT_EQ(calls.at(0).request.requestID, 2);
  EXPECT_EQ(calls.at(0).request.apiKey, "key");
  EXPECT_THAT(calls.at(0).request.locations, ElementsAre(at(3), at(2)));
  EXPECT_THAT(calls.at(1).request.locations, ElementsAre(at(1), at(2)));
}

TEST_F(Connection, IsOfflineWithoutATransportAndAnnouncesTheNetworksReturn) {
  int found = 0;
  const Observation observation = foundation::NotificationCenter::defaultCenter().observe(
      kTKVNetworkMonitoringNetworkFound, [&](auto&) { ++found; });
  TKVServices::setTransport(nullptr);
  connection_->sendRequest(request());
  dispatch::RunUntilIdle();
  EXPECT_THAT(answers_, ElementsAre(Failed(URLError::kNotConnectedToInternet)));

  TKVServices::setTransport(transport_);
  connection_->sendRequest(request());
  connection_->sendRequest(request());
  for (const auto& call : transport_->calls()) call.respond(File("back"));
  EXPECT_EQ(found, 1);
}

TEST_F(Connection, ResourcesAreCollectedTogetherAndOnlyGoodOnesCached) {
  const TKVServerResourceCollector collector(TKVServices::sharedServicesSync()->resourceManager());
  TKVServerResourceCollector::ResourceMap collected;
  const auto keep = [&](const auto& resources) { collected = resources; };
  collector.collectResourcesWithURLStrings({"a", "b", "a"}, dispatch::MainQueue(), keep);
  transport_->calls().at(0).respond(File("<svg/>", "image/svg+xml"));
  EXPECT_TRUE(collected.empty());
  transport_->calls().at(1).respond(File("", "", 404));
  EXPECT_EQ(collected.at("a").type, TKVServerResource::Type::kSVG);
  EXPECT_FALSE(collected.at("b").isValid());

  collector.collectResourcesWithURLStrings({"a", "b"}, dispatch::MainQueue(), keep);
  ASSERT_EQ(transport_->calls().size(), 3u);
  transport_->calls().at(2).respond(File("png", "image/png"));
  EXPECT_EQ(collected.at("a").data, "<svg/>");
  EXPECT_EQ(collected.at("b").type, TKVServerResource::Type::kBitmap);
}

}  // namespace
