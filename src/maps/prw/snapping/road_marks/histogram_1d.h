#pragma once

#include <vector>

namespace maps_prw_snapping {

/// A small weighted histogram for finding the value that most votes agree on.
class Histogram1D {
 public:
  /// `x` is NaN when the histogram has no local maximum.
  struct Peak {
    double x;
    double height;
  };
  struct PeakAndNextRatio {
    double x;
    double ratio;  ///< The height of the second-highest maximum over that of the highest.
  };

  Histogram1D(int num_bins, double min, double max) : bins_(num_bins), min_(min), max_(max) {}

  void Clear();
  /// Splits the weight between the two bin centres around `x`; drops a sample outside the outer centres.
  void AddSample(double x, double weight);
  /// Sums each bin with its neighbours `passes` times, then divides by 3 * `passes`.
  void Smooth(int passes);

  PeakAndNextRatio FindPeakAndNextRatio() const;
  /// The local maximum whose bin's lower edge is nearest `x`.
  Peak FindPeakNearestX(double x) const;
  /// The position of the local maximum in `bin`, pulled toward its higher neighbour.
  double RefinePeak(int bin) const;
  /// How far from `x` one must go to gather `weight`; infinite when the histogram holds less.
  double RadiusToCoverWeight(double x, double weight) const;

 private:
  int size() const { return static_cast<int>(bins_.size()); }
  double BinWidth() const { return (max_ - min_) / size(); }
  double ToBins(double x) const { return (x - min_) * size() / (max_ - min_); }
  bool IsLocalMaximum(int bin) const { return bins_[bin] > bins_[bin - 1] && bins_[bin] > bins_[bin + 1]; }

  std::vector<float> bins_;
  double min_;
  double max_;
};

}  // namespace maps_prw_snapping
