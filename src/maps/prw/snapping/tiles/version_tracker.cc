#include "maps/prw/snapping/tiles/version_tracker.h"

#include <utility>

#include "proto/tiles/dataset_metadata.pb.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

constexpr int kRankWithoutMetadata = 2;
constexpr int kRankOfOtherTiles = 16;
constexpr int kRankOfPrefetchingVersion = 32;
constexpr int kRankOfPreferredVersion = 64;
constexpr int kRankOfCarTiles = 64;

constexpr int kFirstIsBetter = -1;
constexpr int kSecondIsBetter = 1;

bool DescribesCarTiles(const pathfinder::SnaptileDatasetMetadata& metadata) {
  return metadata.routile_type() == pathfinder::ROUTILE_TYPE_1;
}

int RankOf(const pathfinder::SnaptileDatasetMetadata& metadata) {
  if (metadata.has_rank()) return metadata.rank();
  return DescribesCarTiles(metadata) ? kRankOfCarTiles : kRankOfOtherTiles;
}

}  // namespace

int SnaptileVersionTracker::Compare(int a, int b) const {
  if (a == b) return 0;
  if (a == kNoVersion) return kSecondIsBetter;
  if (b == kNoVersion) return kFirstIsBetter;
  if (a == offline_tile_provider_preferred_version_) return kFirstIsBetter;
  if (b == offline_tile_provider_preferred_version_) return kSecondIsBetter;

  const auto rank_a = version_ranks_.find(a);
  const auto rank_b = version_ranks_.find(b);
  if (rank_a != version_ranks_.end() && rank_b != version_ranks_.end() && rank_a->second != rank_b->second) {
    return util::SaturatingCast<int>(int64_t{rank_b->second} - rank_a->second);
  }

  if (a == prefetching_version_) return kFirstIsBetter;
  if (b == prefetching_version_) return kSecondIsBetter;
  return a > b ? kFirstIsBetter : kSecondIsBetter;
}

std::vector<int> SnaptileVersionTracker::VersionsToRequest(int version) const {
  if (best_version_ != kNoVersion && version == best_version_) return {};
  if (Compare(prefetching_version_, version) >= 0) return {};
  return {prefetching_version_};
}

void SnaptileVersionTracker::UpdatePrefetchingVersion(int version) {
  prefetching_version_ = version;
  if (version != kNoVersion) version_ranks_.try_emplace(version, kRankOfPrefetchingVersion);
  UpdateBestVersion();
}

void SnaptileVersionTracker::SetOfflineTileProviderPreferredVersion(int version) {
  offline_tile_provider_preferred_version_ = version;
  if (version != kNoVersion) version_ranks_.try_emplace(version, kRankOfPreferredVersion);
  UpdateBestVersion();
}

void SnaptileVersionTracker::AddVersionMetadata(int version,
                                                std::shared_ptr<const pathfinder::SnaptileDatasetMetadata> metadata) {
  if (metadata) {
    version_ranks_[version] = RankOf(*metadata);
  } else {
    version_ranks_.try_emplace(version, kRankWithoutMetadata);
  }
  version_metadata_[version] = std::move(metadata);
  UpdateBestVersion();
}

const pathfinder::SnaptileDatasetMetadata* SnaptileVersionTracker::GetMetadata(int version) const {
  const auto found = version_metadata_.find(version);
  return found == version_metadata_.end() ? nullptr : found->second.get();
}

bool SnaptileVersionTracker::IsCarTileVersion(int version) const {
  const pathfinder::SnaptileDatasetMetadata* metadata = GetMetadata(version);
  return metadata && DescribesCarTiles(*metadata);
}

void SnaptileVersionTracker::UpdateBestVersion() {
  best_version_ = kNoVersion;
  for (const auto& [version, rank] : version_ranks_) {
    if (Compare(version, best_version_) < 0) best_version_ = version;
  }
}

}  // namespace maps_prw_snapping
