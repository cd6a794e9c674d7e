#include "navigation/directions/model/camera/default_coordinate.h"

#include <string>
#include <string_view>

namespace {

/// An empty language or country stands for any.
struct Spot {
  std::string_view language;
  std::string_view country;
  TKVCoordinate coordinate;
};

constexpr TKVCoordinate kStonehengeCoordinate{51.1789, -1.8264};

constexpr Spot kSpots[] = {
    {"en", "GB", {51.500208, -0.126729}},  {"en", "AU", {-26.037042, 137.197266}},
    {"en", "IN", {20.593684, 78.96288}},   {"en", "NZ", {-41.28648, 174.776217}},
    {"en", "ZA", {-26.202886, 28.039753}}, {"en", "", {36.149777, -95.993398}},
    {"", "US", {36.149777, -95.993398}},   {"de", "AT", {48.209206, 16.372778}},
    {"de", "LI", {47.141076, 9.521482}},   {"de", "", {52.372026, 9.735672}},
    {"", "CA", {49.875832, -97.150726}},   {"", "BE", {50.854509, 4.376678}},
    {"", "CH", {46.94802, 7.448206}},      {"ar", "", {26.820553, 30.802498}},
    {"bg", "", {42.733883, 25.48583}},     {"ca", "", {40.463667, -3.74922}},
    {"cs", "", {50.087811, 14.42046}},     {"da", "", {55.679423, 12.577114}},
    {"el", "", {39.074208, 21.824312}},    {"es", "MX", {19.42705, -99.127571}},
    {"es", "", {40.420006, -3.709924}},    {"fi", "", {60.169653, 24.93948}},
    {"fil", "", {12.879721, 121.774017}},  {"tl", "", {12.879721, 121.774017}},
    {"fr", "", {48.859972, 2.34026}},      {"fr", "CA", {45.5601451, -73.7120832}},
    {"iw", "", {31.046051, 34.851612}},    {"he", "", {31.046051, 34.851612}},
    {"hi", "", {20.593684, 78.96288}},     {"hu", "", {47.162494, 19.503304}},
    {"id", "", {-0.789275, 113.921327}},   {"in", "", {-0.789275, 113.921327}},
    {"it", "", {41.889998, 12.500162}},    {"ja", "", {35.670267, 139.769955}},
    {"ko", "", {37.560908, 126.987705}},   {"lt", "", {55.169438, 23.881275}},
    {"lv", "", {55.879635, 24.603189}},    {"nl", "", {51.589256, 4.774396}},
    {"no", "", {59.910761, 10.749092}},    {"pl", "", {52.235474, 21.004057}},
    {"pt", "", {-22.863878, -43.244097}},  {"pt", "PT", {38.707163, -9.135517}},
    {"ro", "", {45.943161, 24.96676}},     {"ru", "", {55.750449, 37.621136}},
    {"sk", "", {48.669026, 19.699024}},    {"sl", "", {46.151241, 14.995463}},
    {"sr", "", {44.016521, 21.005859}},    {"sv", "", {59.33065, 18.06736}},
    {"th", "", {15.870032, 100.992541}},   {"tr", "", {41.034435, 28.977556}},
    {"uk", "", {48.379433, 31.16558}},     {"vi", "", {14.058324, 108.277199}},
    {"zh", "", {39.937795, 116.387224}},   {"zh", "HK", {22.325862, 114.165532}},
    {"zh", "TW", {25.022112, 121.478019}},
};

const Spot* FindSpot(std::string_view language, std::string_view country) {
  for (const Spot& spot : kSpots) {
    if (spot.language == language && spot.country == country) return &spot;
  }
  return nullptr;
}

}  // namespace

TKVCoordinate TKVDDefaultLatLngForLocale(const foundation::Locale& locale) {
  const std::string language = locale.languageCode();
  const std::string country = locale.countryCode();
  for (const Spot* spot : {FindSpot(language, country), FindSpot("", country), FindSpot(language, "")}) {
    if (spot) return spot->coordinate;
  }
  return kStonehengeCoordinate;
}
