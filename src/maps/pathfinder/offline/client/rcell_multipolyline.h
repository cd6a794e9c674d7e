#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/pathfinder/offline/client/routile_multipolyline.h"

namespace pathfinder {

/// A group of polylines in a stored cell. It decodes its points and its altitudes once each, when first asked, and
/// treats data that does not decode as absent. Not safe for concurrent use.
class RCellMultiPolyline {
 public:
  /// Views into the cell's layer, which must outlive the group. Lists are prefix varints.
  struct Encoded {
    int polyline_count = 0;
    std::string_view lengths{};
    std::string_view polylines{};
    std::string_view indices_without_altitudes{};
    std::string_view altitudes{};
    std::string_view sparse_altitudes{};
    std::string_view sparse_altitude_mask{};
  };

  RCellMultiPolyline() = default;
  explicit RCellMultiPolyline(const Encoded& encoded) : encoded_(encoded) {}

  int polyline_count() const { return encoded_.polyline_count; }

  /// Append nothing for an index out of range.
  void AppendPolyline(int index, routile_multipolyline::Polyline* points) const;
  void AppendPolylineAltitudes(int index, std::vector<float>* meters) const;

  /// These replace their outputs by the fields of the `RoutileMultiPolyline` that the group was stored from.
  void Extract(std::string* encoded_polyline, std::vector<int32_t>* lengths) const;
  void ExtractAltitudes(std::string* out) const { *out = Stored(encoded_.altitudes); }
  void ExtractSparseAltitudes(std::string* out) const { *out = Stored(encoded_.sparse_altitudes); }
  void ExtractSparseAltitudesMask(std::string* out) const { *out = Stored(encoded_.sparse_altitude_mask); }
  void ExtractPolylineIndicesWithoutAltitudes(std::vector<int32_t>* index_deltas) const;

 private:
  void DecodeIfNeeded() const;
  void DecodeAltitudesIfNeeded() const;
  std::string_view Stored(std::string_view bytes) const { return polyline_count() > 0 ? bytes : std::string_view(); }

  Encoded encoded_;
  mutable std::optional<std::vector<routile_multipolyline::Polyline>> polylines_;
  mutable std::optional<std::vector<std::vector<float>>> altitudes_;
};

}  // namespace pathfinder
