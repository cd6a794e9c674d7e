#pragma once

#include <cstdint>
#include <set>

#include "map_framework/geometry/feature_id.h"
#include "util/signal.h"

/// Which floors of buildings the map shows, as the host sets them.
class TKVIndoorState {
 public:
  const std::set<TKVFeatureID>& visibleLevels() const { return visibleLevels_; }
  void setVisibleLevels(std::set<TKVFeatureID> levels) {
    if (levels == visibleLevels_) return;
    visibleLevels_ = std::move(levels);
    ++mutationState_;
  }
  /// Changes whenever the visible levels do.
  uint64_t mutationState() const { return mutationState_; }

  /// The floor that the user has picked.
  TKVFeatureID activeLevel() const { return activeLevel_; }
  void setActiveLevel(TKVFeatureID level) {
    if (std::exchange(activeLevel_, level) != level) activeLevelDidChange.emit();
  }
  Signal<> activeLevelDidChange;

 private:
  std::set<TKVFeatureID> visibleLevels_;
  TKVFeatureID activeLevel_;
  uint64_t mutationState_ = 0;
};
