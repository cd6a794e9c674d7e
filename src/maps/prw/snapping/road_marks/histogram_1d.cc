#include "maps/prw/snapping/road_marks/histogram_1d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace maps_prw_snapping {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

void Histogram1D::Clear() { std::ranges::fill(bins_, 0.0f); }

void Histogram1D::AddSample(double x, double weight) {
  const double position = ToBins(x);
  const double below = std::floor(position - 0.5);
  if (!(below >= 0 && below < size() - 1)) return;
  const int bin = static_cast<int>(below);
  const double share = below + 1.5 - position;
  bins_[bin] = static_cast<float>(bins_[bin] + share * weight);
  bins_[bin + 1] = static_cast<float>(bins_[bin + 1] + (1 - share) * weight);
}

void Histogram1D::Smooth(int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    float previous = 0;
    for (int bin = 0; bin < size(); ++bin) {
      const float next = bin + 1 < size() ? bins_[bin + 1] : 0;
      previous = std::exchange(bins_[bin], previous + bins_[bin] + next);
    }
  }
  for (float& bin : bins_) bin /= static_cast<float>(3 * passes);
}

Histogram1D::PeakAndNextRatio Histogram1D::FindPeakAndNextRatio() const {
  std::optional<int> highest;
  double second_height = 0;
  for (int bin = 1; bin + 1 < size(); ++bin) {
    if (!IsLocalMaximum(bin)) continue;
    if (highest) second_height = std::max<double>(second_height, std::min(bins_[bin], bins_[*highest]));
    if (!highest || bins_[bin] > bins_[*highest]) highest = bin;
  }
  if (!highest) return {NAN, 0};
  return {RefinePeak(*highest), second_height / bins_[*highest]};
}

Histogram1D::Peak Histogram1D::FindPeakNearestX(double x) const {
  Peak nearest = {NAN, 0};
  double nearest_distance = kInfinity;
  for (int bin = 1; bin + 1 < size(); ++bin) {
    const double distance = std::abs(min_ + bin * BinWidth() - x);
    if (IsLocalMaximum(bin) && distance < nearest_distance) {
      nearest = {RefinePeak(bin), bins_[bin]};
      nearest_distance = distance;
    }
  }
  return nearest;
}

double Histogram1D::RefinePeak(int bin) const {
  const double before = bins_[bin - 1];
  const double after = bins_[bin + 1];
  return min_ + (bin + 0.5 + (before - after) / (before + after - 2.0 * bins_[bin])) * BinWidth();
}

double Histogram1D::RadiusToCoverWeight(double x, double weight) const {
  const double rounded = std::nearbyint(ToBins(x));
  if (!(rounded >= 0 && rounded < size())) return kInfinity;
  const int centre = static_cast<int>(rounded);
  double covered = bins_[centre];
  if (covered >= weight) return 0.5 * BinWidth();
  for (int step = 1; step <= size(); ++step) {
    if (centre - step >= 0) covered += bins_[centre - step];
    if (covered >= weight) return step * BinWidth();
    if (centre + step < size()) covered += bins_[centre + step];
    if (covered >= weight) return (step + 0.5) * BinWidth();
  }
  return kInfinity;
}

}  // namespace maps_prw_snapping
