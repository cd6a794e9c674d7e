#pragma once

#include <map>
#include <memory>
#include <vector>

namespace pathfinder {
class SnaptileDatasetMetadata;
}

namespace maps_prw_snapping {

/// Stands for the lack of a dataset version, and is worse than any.
inline constexpr int kNoVersion = 0;

/// Decides which of the dataset versions that tiles come in is better, and which is worth fetching.
class SnaptileVersionTracker {
 public:
  /// Orders versions best first. A mix of ranked and unranked versions can make that order circular, which
  /// `std::stable_sort` survives and `std::sort` may not.
  struct BetterVersionFunctor {
    bool operator()(int a, int b) const { return tracker->Compare(a, b) < 0; }
    const SnaptileVersionTracker* tracker;
  };

  /// Negative if `a` is better, positive if `b` is. Between two versions of different ranks, the rank of `b` less that
  /// of `a`.
  int Compare(int a, int b) const;

  /// The versions to fetch online for an area whose best tiles are of `version`.
  std::vector<int> VersionsToRequest(int version) const;

  void UpdatePrefetchingVersion(int version);
  void SetOfflineTileProviderPreferredVersion(int version);
  /// `metadata` may be null.
  void AddVersionMetadata(int version, std::shared_ptr<const pathfinder::SnaptileDatasetMetadata> metadata);

  const pathfinder::SnaptileDatasetMetadata* GetMetadata(int version) const;
  bool IsCarTileVersion(int version) const;

  int best_version() const { return best_version_; }
  int prefetching_version() const { return prefetching_version_; }
  int offline_tile_provider_preferred_version() const { return offline_tile_provider_preferred_version_; }

 private:
  void UpdateBestVersion();

  int best_version_ = kNoVersion;
  int prefetching_version_ = kNoVersion;
  int offline_tile_provider_preferred_version_ = kNoVersion;
  std::map<int, int> version_ranks_;  // Higher is better.
  std::map<int, std::shared_ptr<const pathfinder::SnaptileDatasetMetadata>> version_metadata_;
};

}  // namespace maps_prw_snapping
