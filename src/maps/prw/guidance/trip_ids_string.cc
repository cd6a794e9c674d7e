#include "maps/prw/guidance/trip_ids_string.h"

#include <absl/strings/str_cat.h>
#include <absl/strings/str_join.h>

namespace maps_prw_guidance {

std::string TripIdsString(std::span<const int64_t> ids, std::optional<int64_t> highlighted) {
  return absl::StrJoin(ids, ", ", [highlighted](std::string* text, int64_t id) {
    absl::StrAppend(text, id == highlighted ? "*" : "", id);
  });
}

}  // namespace maps_prw_guidance
