#include "maps/prw/snapping/observations/observation_variant.h"

namespace maps_prw_snapping {

const Observation& AsObservation(const ObservationVariant& variant) {
  return std::visit([](const Observation& observation) -> const Observation& { return observation; }, variant);
}

Observation& AsMutableObservation(ObservationVariant& variant) {
  return std::visit([](Observation& observation) -> Observation& { return observation; }, variant);
}

}  // namespace maps_prw_snapping
