#include "maps/prw/decoration/converter.h"

#include <algorithm>
#include <map>
#include <string>

#include <absl/random/random.h>
#include <absl/strings/str_format.h>

#include "util/check.h"
#include "util/saturating_cast.h"

namespace maps_prw_decoration {
namespace {

namespace models = maps::prw::decoration::proto::models;

/// A version 4 UUID in lower case.
std::string NewInstanceId() {
  thread_local absl::BitGen generator;
  const auto bits = [](int count) { return absl::Uniform<uint64_t>(generator) >> (64 - count); };
  return absl::StrFormat("%08x-%04x-4%03x-%04x-%012x", bits(32), bits(16), bits(12), 0x8000 | bits(14), bits(48));
}

size_t PathAt(std::span<const int64_t> starts, int64_t meters) {
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    if (starts[i] <= meters && meters <= starts[i + 1]) return i;
  }
  return starts.size() - 1;
}

int32_t Narrow(int64_t meters) { return util::SaturatingCast<int32_t>(meters); }

}  // namespace

models::TripDecorations ConvertRouteToTripDecorations(
    const maps_ferrow::shared::directions::decorations::RouteDecorations& route, std::span<const int64_t> path_starts,
    int32_t total_length_meters) {
  VORBEL_CHECK(!path_starts.empty());
  std::map<size_t, models::PathDecorations> paths;
  for (const auto& decoration : route.polyline_decoration()) {
    const int64_t start = decoration.polyline_stretch().start_offset_meters();
    const int64_t end = start + decoration.polyline_stretch().length_meters();
    for (size_t i = PathAt(path_starts, start), last = PathAt(path_starts, end); i <= last; ++i) {
      const int64_t piece_start = std::max(start, path_starts[i]);
      int64_t piece_end = std::min<int64_t>(end, total_length_meters);
      if (i + 1 < path_starts.size()) piece_end = std::min(piece_end, path_starts[i + 1]);

      models::PathDecoration& piece = *paths[i].add_path_decoration();
      if (decoration.has_polyline_decoration_type()) {
        *piece.mutable_polyline_decoration_type() = decoration.polyline_decoration_type();
      }
      piece.set_instance_id(NewInstanceId());
      piece.mutable_polyline_stretch()->set_start_offset_meters(Narrow(piece_start - path_starts[i]));
      piece.mutable_polyline_stretch()->set_length_meters(Narrow(piece_end - piece_start));
    }
  }

  models::TripDecorations trip;
  for (auto& [index, path] : paths) {
    path.set_path_index(static_cast<int32_t>(index));
    *trip.add_path_decorations() = std::move(path);
  }
  return trip;
}

}  // namespace maps_prw_decoration
