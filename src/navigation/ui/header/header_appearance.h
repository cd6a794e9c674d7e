#pragma once

#include <algorithm>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"

/// The header's layout; the compact one, for a short screen, has a lower banner.
enum class TKVNavHeaderViewLayout { kUnspecified = 0, kRegular = 1, kVerticallyCompact = 2 };

/// Whether the banner guides a drive or previews the steps of a route before it starts.
enum class TKVNavHeaderBannerStyle { kNone = 0, kNavigation = 1, kDirectionsPreview = 2 };

inline constexpr CGFloat TKVNavHeaderBannerViewContentHeightDefault = 88;
inline constexpr CGFloat TKVNavHeaderBannerViewContentHeightVerticallyCompact = 48;
/// The room under the banner for the lanes or the next maneuver.
inline constexpr CGFloat TKVNavHeaderBannerViewMinLaneIconsViewHeight = 52;
/// The room under those for the card's shadow.
constexpr CGFloat TKVNavHeaderViewShadowOffsetY() { return 6; }

/// The application's own colours and fonts for the header. One that is not set leaves the default.
struct TKVNavHeaderAppearance {
#define HEADER_PROPERTY(Type, name, setter) Type name = {};
#include "navigation/ui/header/header_properties.inc"
#undef HEADER_PROPERTY
  CGFloat backgroundAlpha = 1;
  bool nightMode = false;

  bool operator==(const TKVNavHeaderAppearance&) const = default;
};

/// A view with an appearance, which travels whole from the header to its paging view and on to each page. It has a
/// getter and a setter for every member.
class TKVNavHeaderStyleable {
 public:
  virtual const TKVNavHeaderAppearance& appearance() const = 0;
  virtual void setAppearance(const TKVNavHeaderAppearance& appearance) = 0;

#define HEADER_PROPERTY(Type, name, setter)              \
  const Type& name() const { return appearance().name; } \
  void setter(const Type& value) { change(&TKVNavHeaderAppearance::name, value); }
#include "navigation/ui/header/header_properties.inc"
#undef HEADER_PROPERTY

  CGFloat backgroundAlpha() const { return appearance().backgroundAlpha; }
  /// Limited to 0 to 1.
  void setBackgroundAlpha(CGFloat alpha) {
    change(&TKVNavHeaderAppearance::backgroundAlpha, std::clamp(alpha, 0.0, 1.0));
  }
  bool nightMode() const { return appearance().nightMode; }
  void setNightMode(bool night) { change(&TKVNavHeaderAppearance::nightMode, night); }

 protected:
  ~TKVNavHeaderStyleable() = default;

 private:
  template <typename T>
  void change(T TKVNavHeaderAppearance::* member, const T& value) {
    TKVNavHeaderAppearance changed = appearance();
    changed.*member = value;
    setAppearance(changed);
  }
};
