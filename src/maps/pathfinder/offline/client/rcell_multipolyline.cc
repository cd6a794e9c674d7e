#include "maps/pathfinder/offline/client/rcell_multipolyline.h"

#include <iterator>

#include "maps/pathfinder/offline/client/prefix_varint.h"

namespace pathfinder {
namespace {

template <typename T>
void AppendRow(const std::vector<std::vector<T>>& rows, int index, std::vector<T>* out) {
  if (index >= 0 && index < std::ssize(rows)) out->insert(out->end(), rows[index].begin(), rows[index].end());
}

std::vector<int32_t> ListOrEmpty(std::string_view bytes) {
  return TKVx_PrefixVarint::ParseList(bytes).value_or(std::vector<int32_t>());
}

}  // namespace

void RCellMultiPolyline::AppendPolyline(int index, routile_multipolyline::Polyline* points) const {
  DecodeIfNeeded();
  AppendRow(*polylines_, index, points);
}

void RCellMultiPolyline::AppendPolylineAltitudes(int index, std::vector<float>* meters) const {
  DecodeAltitudesIfNeeded();
  AppendRow(*altitudes_, index, meters);
}

void RCellMultiPolyline::Extract(std::string* encoded_polyline, std::vector<int32_t>* lengths) const {
  *encoded_polyline = Stored(encoded_.polylines);
  *lengths = ListOrEmpty(Stored(encoded_.lengths));
}

void RCellMultiPolyline::ExtractPolylineIndicesWithoutAltitudes(std::vector<int32_t>* index_deltas) const {
  *index_deltas = ListOrEmpty(Stored(encoded_.indices_without_altitudes));
}

void RCellMultiPolyline::DecodeIfNeeded() const {
  if (!polylines_) routile_multipolyline::AppendPoylines(encoded_.polylines, encoded_.lengths, &polylines_.emplace());
}

void RCellMultiPolyline::DecodeAltitudesIfNeeded() const {
  if (altitudes_) return;
  DecodeIfNeeded();
  routile_multipolyline::AppendAltitudes(encoded_.indices_without_altitudes, encoded_.altitudes,
                                         encoded_.sparse_altitudes, encoded_.sparse_altitude_mask, *polylines_,
                                         &altitudes_.emplace());
}

}  // namespace pathfinder
