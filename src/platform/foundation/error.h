#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace foundation {

/// A failure handed to a callback. "No error" is an empty `std::optional<Error>`.
struct Error {
  std::string domain;
  int64_t code = 0;
  std::map<std::string, std::string> userInfo = {};

  bool is(std::string_view otherDomain, int64_t otherCode) const { return domain == otherDomain && code == otherCode; }
  /// The text under `kLocalizedDescriptionKey`, or else one made of the domain and the code.
  std::string localizedDescription() const;
  std::string description() const;

  bool operator==(const Error&) const = default;

  template <typename Archive>
  void fields(Archive& archive) {
    archive("domain", domain);
    archive("code", code);
    archive("userInfo", userInfo);
  }
};

inline constexpr char kLocalizedDescriptionKey[] = "localizedDescription";

/// The domain of failures to reach a server.
inline constexpr char kURLErrorDomain[] = "NSURLErrorDomain";

/// The codes of `kURLErrorDomain`, for a server that could not be reached or understood.
enum class URLError : int64_t {
  kUnknown = -1,
  kCancelled = -999,
  kBadURL = -1000,
  kTimedOut = -1001,
  kUnsupportedURL = -1002,
  kCannotFindHost = -1003,
  kCannotConnectToHost = -1004,
  kNetworkConnectionLost = -1005,
  kTooManyRedirects = -1007,
  kNotConnectedToInternet = -1009,
  kBadServerResponse = -1011,
  kCannotParseResponse = -1017,
  kDataLengthExceedsMaximum = -1103,
  kSecureConnectionFailed = -1200,
};

inline Error MakeURLError(URLError code) { return {kURLErrorDomain, static_cast<int64_t>(code)}; }

}  // namespace foundation
