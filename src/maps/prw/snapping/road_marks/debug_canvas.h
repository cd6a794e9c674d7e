#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace maps_prw_snapping {

/// A drawing command for a debugging host.
struct PlotwispDrawable {
  std::string command;
};

/// The area a debugging host draws into, in pixels, and how world units map onto it.
struct PlotwispCanvas {
  int width = 200;
  int height = 200;
  int64_t origin = 0;
  double x_scale = 100;
  double y_scale = 100;
  uint32_t color = 0xEAFEFFFF;
};

/// Where debug drawings go.
class PlotwispSink {
 public:
  virtual ~PlotwispSink() = default;
  virtual void Draw(std::string_view name, const PlotwispCanvas& canvas,
                    std::span<const PlotwispDrawable> drawables) = 0;
};

/// Null unless a debugging host installs a sink, which it must do before snapping starts.
inline PlotwispSink* config_settings = nullptr;

}  // namespace maps_prw_snapping
