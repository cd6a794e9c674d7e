#include "map_framework/services/network/session_fetcher.h"

#include <thread>

#include <gmock/gmock.h>
#include <httplib.h>

#include "map_framework/services/registry.h"
#include "platform/dispatch/queue.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using foundation::URLError;

std::string Failed(URLError code) { return "error " + std::to_string(static_cast<int>(code)); }

class SessionFetcher : public PlatformTest {
 protected:
  /// The bytes, or "error" and its code.
  static std::string fetch(TKVHTTPRequest request, const std::function<void(TKVx_KJTSessionFetcher&)>& setUp) {
    std::string result = "no answer";
    const auto fetcher = TKVx_KJTSessionFetcherService().fetcherWithRequest(std::move(request));
    setUp(*fetcher);
    fetcher->beginFetch(
        [&](auto data, auto error) { result = error ? "error " + std::to_string(error->code) : *data; });
    dispatch::RunFor(600);
    return result;
  }

  static void plain(TKVx_KJTSessionFetcher&) {}
  static void local(TKVx_KJTSessionFetcher& fetcher) { fetcher.setAllowLocalhostRequest(true); }
  static void retrying(TKVx_KJTSessionFetcher& fetcher) { fetcher.setRetryEnabled(true); }

  std::shared_ptr<ScriptedHTTPClient> client_ = ScriptedHTTPClient::install();
};

TEST_F(SessionFetcher, RefusesSchemesThatWereNotAllowed) {
  for (const char* url :
       {"file:///etc/passwd", "ftp://h/f", "http://h/", "http://localhost:80@h/", "http://localhost.h/"}) {
    EXPECT_EQ(fetch({url}, local), Failed(URLError::kUnsupportedURL)) << url;
  }
  EXPECT_EQ(fetch({"http://localhost/"}, plain), Failed(URLError::kUnsupportedURL));
  EXPECT_EQ(fetch({""}, plain), Failed(URLError::kBadURL));
  EXPECT_EQ(fetch({"data:text/plain;base64,aGk="}, local), "hi");
  EXPECT_TRUE(client_->requests.empty());
}

TEST_F(SessionFetcher, SendsCredentialsOverHTTPSOnly) {
  for (const char* url : {"https://h/", "http://h/"}) {
    fetch({url}, [](TKVx_KJTSessionFetcher& fetcher) {
      fetcher.setAllowedInsecureSchemes({"http"});
      fetcher.setAuthorizer([](TKVHTTPRequest& request) { request.headers["Authorization"] = "secret"; });
    });
  }
  EXPECT_EQ(client_->requests.at(0).headers.size(), 1u);
  EXPECT_EQ(client_->requests.at(1).headers.size(), 0u);
}

TEST_F(SessionFetcher, RetriesOnlyPassingFailuresAndNotForEver) {
  client_->responses = {{503}, {200, "ok"}, {404}, {503}};
  EXPECT_EQ(fetch({"https://h/"}, retrying), "ok");
  EXPECT_EQ(fetch({"https://h/"}, retrying), "error 404");
  EXPECT_EQ(fetch({"https://h/"}, plain), "error 503");
  client_->requests.clear();
  EXPECT_EQ(fetch({"https://h/"}, retrying), Failed(URLError::kNotConnectedToInternet));
  EXPECT_EQ(client_->requests.size(), 5u);
}

TEST_F(SessionFetcher, AStoppedFetchIsNeitherRetriedNorAnswered) {
  const auto stopSoon = [](TKVx_KJTSessionFetcher& fetcher) {
    fetcher.setRetryEnabled(true);
    dispatch::MainQueue().after(0.5, [&fetcher] { fetcher.stopFetching(); });
  };
  EXPECT_EQ(fetch({"https://h/"}, stopSoon), "no answer");
  EXPECT_EQ(client_->requests.size(), 1u);
}

TEST_F(SessionFetcher, TalksToARealServer) {
  setenv("no_proxy", "127.0.0.1", 1);
  TKVx_QNVRegistry::shared().install<TKVHTTPClient>(nullptr);
  httplib::Server server;
  server.Get("/hello", [](auto&, auto& response) { response.set_content("world", "text/plain"); });
  server.Get("/moved", [](auto&, auto& response) { response.set_redirect("/hello"); });
  server.Get("/escape", [](auto&, auto& response) { response.set_redirect("file:///etc/passwd"); });
  server.Post("/echo", [](auto& request, auto& response) {
    response.set_content(request.get_header_value("X-Key") + request.body, "text/plain");
  });
  const std::string host = "://127.0.0.1:" + std::to_string(server.bind_to_any_port("127.0.0.1"));
  std::thread serving([&] { server.listen_after_bind(); });

  EXPECT_EQ(fetch({"http" + host + "/moved"}, local), "world");
  EXPECT_EQ(fetch({"http" + host + "/moved", {{"X-Key", "k"}}}, local), "error 302");
  EXPECT_EQ(fetch({"http" + host + "/escape"}, local), Failed(URLError::kUnsupportedURL));
  EXPECT_EQ(fetch({"http" + host + "/echo", {{"X-Key", "k"}}, std::string("\0!", 2)}, local), std::string("k\0!", 3));
  server.stop();
  serving.join();
  EXPECT_EQ(fetch({"http" + host + "/hello"}, local), Failed(URLError::kCannotConnectToHost));
}

}  // namespace
