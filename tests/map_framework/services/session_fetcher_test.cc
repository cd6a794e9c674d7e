#include "map_framework/services/network/session_fetcher.h"

#include <thread>

#include <gmock/gmock.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "map_framework/services/registry.h"
#include "platform/dispatch/queue.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using foundation::URLError;

std::string Failed(URLError code) { return "error " + std::to_string(static_cast<int>(code)); }

/// A key and a certificate that it signs itself, for a server that no one trusts.
struct SelfSignedIdentity {
  SelfSignedIdentity() {
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* const name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate.get(), name);
    X509_sign(certificate.get(), key.get(), EVP_sha256());
  }

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_EC_gen("P-256"), EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> certificate{X509_new(), X509_free};
};

/// Serves "/hello" on a port of this machine until it is destroyed.
template <typename Server>
class LocalServer {
 public:
  template <typename... Args>
  explicit LocalServer(Args&&... args) : server_(std::forward<Args>(args)...) {
    setenv("no_proxy", "127.0.0.1", 1);
    server_.Get("/hello", [](auto&, auto& response) { response.set_content("world", "text/plain"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    serving_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LocalServer() { stop(); }

  Server& server() { return server_; }
  std::string url(const std::string& scheme, const std::string& path) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  void stop() {
    server_.stop();
    if (serving_.joinable()) serving_.join();
  }

 private:
  Server server_;
  int port_ = 0;
  std::thread serving_;
};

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
  TKVx_QNVRegistry::shared().install<TKVHTTPClient>(nullptr);
  LocalServer<httplib::Server> site;
  auto& server = site.server();
  server.Get("/moved", [](auto&, auto& response) { response.set_redirect("/hello"); });
  server.Get("/escape", [](auto&, auto& response) { response.set_redirect("file:///etc/passwd"); });
  server.Post("/echo", [](auto& request, auto& response) {
    response.set_content(request.get_header_value("X-Key") + request.body, "text/plain");
  });

  EXPECT_EQ(fetch({site.url("http", "/moved")}, local), "world");
  EXPECT_EQ(fetch({site.url("http", "/moved"), {{"X-Key", "k"}}}, local), "error 302");
  EXPECT_EQ(fetch({site.url("http", "/escape")}, local), Failed(URLError::kUnsupportedURL));
  EXPECT_EQ(fetch({site.url("http", "/echo"), {{"X-Key", "k"}}, std::string("\0!", 2)}, local), std::string("k\0!", 3));
  site.stop();
  EXPECT_EQ(fetch({site.url("http", "/hello")}, local), Failed(URLError::kCannotConnectToHost));
}

TEST_F(SessionFetcher, RefusesAServerWhoseCertificateIsNotTrusted) {
  TKVx_QNVRegistry::shared().install<TKVHTTPClient>(nullptr);
  const SelfSignedIdentity identity;
  LocalServer<httplib::SSLServer> site(identity.certificate.get(), identity.key.get());
  EXPECT_EQ(fetch({site.url("https", "/hello")}, plain), Failed(URLError::kSecureConnectionFailed));
}

}  // namespace
