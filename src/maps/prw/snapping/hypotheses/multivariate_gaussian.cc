#include "maps/prw/snapping/hypotheses/multivariate_gaussian.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include <Eigen/Cholesky>

#include "util/check.h"

namespace maps_prw_snapping {

std::string MatrixToString(const Eigen::Ref<const Eigen::MatrixXd>& matrix) {
  std::ostringstream text;
  text << matrix.format(Eigen::IOFormat(Eigen::StreamPrecision, Eigen::DontAlignCols, ", ", ", ", "[", "]", "[", "]"));
  return text.str();
}

namespace gaussian {
namespace {

constexpr double kMinRepairedPivot = 1e-14;
constexpr double kMaxMergeDistance = 1.0;  // In averaged standard deviations.
constexpr double kMaxMergeVarianceRatio = 1.5 * 1.5;

constexpr double IPow(double base, int exponent) {
  double result = 1;
  for (; exponent > 0; exponent >>= 1, base *= base) {
    if (exponent & 1) result *= base;
  }
  return result;
}

template <int N>
constexpr double kTwoPiToThe = IPow(2 * std::numbers::pi, N);

template <int N>
double QuadraticForm(const Eigen::LDLT<Matrix<N>>& factors, const Vector<N>& offset) {
  const Vector<N> solved = factors.solve(offset);
  return offset.dot(solved);
}

/// The largest diagonal entry of inverse(a) * b.
template <int N>
double LargestVarianceRatio(const Matrix<N>& a, const Matrix<N>& b) {
  const Matrix<N> ratios = Eigen::LDLT<Matrix<N>>(a).solve(b);
  return ratios.diagonal().maxCoeff();
}

/// Averages the mirrored entries that differ and returns whether any did.
template <int N>
bool Symmetrize(Matrix<N>& matrix) {
  bool changed = false;
  for (int i = 0; i < N; ++i) {
    for (int j = i + 1; j < N; ++j) {
      if (matrix(i, j) == matrix(j, i)) continue;
      matrix(i, j) = matrix(j, i) = (matrix(i, j) + matrix(j, i)) / 2;
      changed = true;
    }
  }
  return changed;
}

}  // namespace

template <int N>
double MahalanobisDistance(const Vector<N>& x, const Vector<N>& mean, const Matrix<N>& covariance) {
  return QuadraticForm<N>(Eigen::LDLT<Matrix<N>>(covariance), x - mean);
}

template <int N>
double Multivariate(const Vector<N>& x, const Vector<N>& mean, const Matrix<N>& covariance) {
  const Eigen::LDLT<Matrix<N>> factors(covariance);
  const double determinant = factors.vectorD().prod();
  return std::exp(-QuadraticForm<N>(factors, x - mean) / 2) / std::sqrt(kTwoPiToThe<N> * determinant);
}

template <int N>
double ModifiedMultivariate(const Vector<N>& x, const Vector<N>& mean, const Matrix<N>& covariance) {
  return std::exp(-MahalanobisDistance<N>(x, mean, covariance) / 2) / std::sqrt(kTwoPiToThe<N>);
}

template <int N>
Matrix<N> Inverse(const Matrix<N>& symmetric) {
  const Matrix<N> identity = Matrix<N>::Identity();
  return Eigen::LDLT<Matrix<N>>(symmetric).solve(identity);
}

template <int N>
bool IsInvalidCovarianceMatrix(const Matrix<N>& covariance) {
  if (!covariance.allFinite() || covariance.diagonal().minCoeff() <= 0) return true;
  return !Eigen::LDLT<Matrix<N>>(covariance).isPositive();
}

template <int N>
bool FixCovarianceMatrix(Matrix<N>& covariance) {
  if (!Symmetrize<N>(covariance)) return false;
  const Eigen::LDLT<Matrix<N>> factors(covariance);
  Matrix<N> lower = factors.matrixL();
  lower = factors.transpositionsP().transpose() * lower;
  const Vector<N> pivots = factors.vectorD().cwiseMax(kMinRepairedPivot);
  const Matrix<N> scaled = lower * pivots.asDiagonal();
  covariance = scaled * lower.transpose();
  return true;
}

template <int N>
Marginal GetMarginal(std::array<int, 2> components, const Vector<N>& in_mean, const Matrix<N>& covariance) {
  const auto [i, j] = components;
  const Eigen::Vector2i dim_map(i, j);
  VORBEL_CHECK((dim_map.array() >= 0).all());
  VORBEL_CHECK((dim_map.array() < in_mean.rows()).all());
  return {Vector<2>(in_mean(i), in_mean(j)),
          Matrix<2>{{covariance(i, i), covariance(i, j)}, {covariance(j, i), covariance(j, j)}}};
}

template <int N>
TruncatedMarginal GetMarginal(std::array<int, 2> components, const Vector<N>& mean, const Matrix<N>& covariance,
                              const Vector<N>& lower, const Vector<N>& upper) {
  const auto [i, j] = components;
  return {GetMarginal<N>(components, mean, covariance), Vector<2>(lower(i), lower(j)), Vector<2>(upper(i), upper(j))};
}

template <int N>
SigmaPoints<N> GetSigmaPoints(const Vector<N>& mean, const Matrix<N>& covariance) {
  Matrix<N> steps = Eigen::LLT<Matrix<N>>(covariance).matrixL();
  steps *= std::sqrt(N + 0.5);
  SigmaPoints<N> points;
  points.col(0) = mean;
  for (int j = 0; j < N; ++j) {
    points.col(1 + j) = mean + steps.col(j);
    points.col(1 + N + j) = mean - steps.col(j);
  }
  return points;
}

template <int N>
void GetWeightedMeanAndCovariance(std::span<const WeightedSamples<N>> sets, Vector<N>& mean, Matrix<N>& covariance) {
  double total_weight = 0;
  for (const WeightedSamples<N>& weight_and_sample : sets) {
    VORBEL_CHECK(weight_and_sample.second);
    total_weight += weight_and_sample.first;
  }
  constexpr int kSamples = SigmaPoints<N>::ColsAtCompileTime;
  mean.setZero();
  for (const auto& [weight, samples] : sets) mean += (weight / total_weight / kSamples) * samples->rowwise().sum();
  covariance.setZero();
  for (const auto& [weight, samples] : sets) {
    const SigmaPoints<N> offsets = samples->colwise() - mean;
    const Matrix<N> scatter = offsets.lazyProduct(offsets.transpose());
    covariance += (weight / total_weight / kSamples) * scatter;
  }
}

template <int N>
bool ConsiderGaussianMerge(const Vector<N>& mean_a, const Matrix<N>& covariance_a, const Vector<N>& mean_b,
                           const Matrix<N>& covariance_b, double weight_a, double weight_b) {
  const Matrix<N> average = (weight_a * covariance_a + weight_b * covariance_b) / (weight_a + weight_b);
  if (std::sqrt(MahalanobisDistance<N>(mean_a, mean_b, average)) > kMaxMergeDistance) return false;
  return std::max(LargestVarianceRatio<N>(covariance_a, covariance_b),
                  LargestVarianceRatio<N>(covariance_b, covariance_a)) <= kMaxMergeVarianceRatio;
}

template <int N>
bool MergeTwoGaussians(const Vector<N>& mean_a, const Matrix<N>& covariance_a, double weight_a, const Vector<N>& mean_b,
                       const Matrix<N>& covariance_b, double weight_b, Vector<N>& mean, Matrix<N>& covariance) {
  const SigmaPoints<N> points_a = GetSigmaPoints<N>(mean_a, covariance_a);
  const SigmaPoints<N> points_b = GetSigmaPoints<N>(mean_b, covariance_b);
  const WeightedSamples<N> sets[] = {{weight_a, &points_a}, {weight_b, &points_b}};
  GetWeightedMeanAndCovariance<N>(sets, mean, covariance);
  return mean.allFinite() && !IsInvalidCovarianceMatrix<N>(covariance);
}

#define VORBEL_INSTANTIATE_DENSITIES(N)                                                          \
  template double MahalanobisDistance<N>(const Vector<N>&, const Vector<N>&, const Matrix<N>&);  \
  template double Multivariate<N>(const Vector<N>&, const Vector<N>&, const Matrix<N>&);         \
  template double ModifiedMultivariate<N>(const Vector<N>&, const Vector<N>&, const Matrix<N>&); \
  template Matrix<N> Inverse<N>(const Matrix<N>&)

#define VORBEL_INSTANTIATE_STATE_KERNELS(N)                                                                           \
  template bool IsInvalidCovarianceMatrix<N>(const Matrix<N>&);                                                       \
  template bool FixCovarianceMatrix<N>(Matrix<N>&);                                                                   \
  template Marginal GetMarginal<N>(std::array<int, 2>, const Vector<N>&, const Matrix<N>&);                           \
  template TruncatedMarginal GetMarginal<N>(std::array<int, 2>, const Vector<N>&, const Matrix<N>&, const Vector<N>&, \
                                            const Vector<N>&);                                                        \
  template SigmaPoints<N> GetSigmaPoints<N>(const Vector<N>&, const Matrix<N>&);                                      \
  template void GetWeightedMeanAndCovariance<N>(std::span<const WeightedSamples<N>>, Vector<N>&, Matrix<N>&);         \
  template bool ConsiderGaussianMerge<N>(const Vector<N>&, const Matrix<N>&, const Vector<N>&, const Matrix<N>&,      \
                                         double, double);                                                             \
  template bool MergeTwoGaussians<N>(const Vector<N>&, const Matrix<N>&, double, const Vector<N>&, const Matrix<N>&,  \
                                     double, Vector<N>&, Matrix<N>&)

VORBEL_INSTANTIATE_DENSITIES(1);
VORBEL_INSTANTIATE_DENSITIES(2);
VORBEL_INSTANTIATE_DENSITIES(4);
VORBEL_INSTANTIATE_STATE_KERNELS(2);
VORBEL_INSTANTIATE_STATE_KERNELS(4);

}  // namespace gaussian
}  // namespace maps_prw_snapping
