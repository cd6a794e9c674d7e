#pragma once

#include <array>
#include <span>
#include <string>
#include <utility>

#include <Eigen/Core>

namespace maps_prw_snapping {

template <int N>
using Vector = Eigen::Matrix<double, N, 1>;
template <int Rows, int Columns = Rows>
using Matrix = Eigen::Matrix<double, Rows, Columns>;

/// Bracketed, comma-separated rows, for debug text.
std::string MatrixToString(const Eigen::Ref<const Eigen::MatrixXd>& matrix);

// The kernels are compiled once, for the dimensions the engine uses: 2 and 4 for states, 1 and 2 for measurements.
// None checks that a covariance is positive definite; a bad one shows as a result that is not finite.
namespace gaussian {

/// The 2N + 1 sigma points of an N-dimensional Gaussian, one to a column, the mean first.
template <int N>
using SigmaPoints = Matrix<N, 2 * N + 1>;

/// The squared distance of `x` from the mean, in standard deviations.
template <int N>
double MahalanobisDistance(const Vector<N>& x, const Vector<N>& mean, const Matrix<N>& covariance);

/// The normal density at `x`.
template <int N>
double Multivariate(const Vector<N>& x, const Vector<N>& mean, const Matrix<N>& covariance);

/// The normal density without its determinant: it tells how many deviations away `x` lies, not how wide they are.
template <int N>
double ModifiedMultivariate(const Vector<N>& x, const Vector<N>& mean, const Matrix<N>& covariance);

/// The inverse of a symmetric matrix.
template <int N>
Matrix<N> Inverse(const Matrix<N>& symmetric);

/// Whether an entry is not finite, a variance is not positive or the matrix is not positive semidefinite.
template <int N>
bool IsInvalidCovarianceMatrix(const Matrix<N>& covariance);

/// Makes a matrix that rounding has left asymmetric symmetric and positive definite. Returns whether it had to;
/// a symmetric matrix is never touched.
template <int N>
bool FixCovarianceMatrix(Matrix<N>& covariance);

/// The distribution of two components of a Gaussian.
struct Marginal {
  Vector<2> mean;
  Matrix<2> covariance;
};

/// A marginal with the bounds it is truncated to.
struct TruncatedMarginal : Marginal {
  Vector<2> lower;
  Vector<2> upper;
};

template <int N>
Marginal GetMarginal(std::array<int, 2> components, const Vector<N>& mean, const Matrix<N>& covariance);
template <int N>
TruncatedMarginal GetMarginal(std::array<int, 2> components, const Vector<N>& mean, const Matrix<N>& covariance,
                              const Vector<N>& lower, const Vector<N>& upper);

/// 2N + 1 equally weighted points with the Gaussian's mean and covariance: the mean, then N above and N below it.
template <int N>
SigmaPoints<N> GetSigmaPoints(const Vector<N>& mean, const Matrix<N>& covariance);

/// A set of samples (one a column) and the weight of the whole set.
template <int N>
using WeightedSamples = std::pair<double, const SigmaPoints<N>*>;

template <int N>
void GetWeightedMeanAndCovariance(std::span<const WeightedSamples<N>> sets, Vector<N>& mean, Matrix<N>& covariance);

/// Whether two Gaussians are alike enough in place and in width to be replaced by one.
template <int N>
bool ConsiderGaussianMerge(const Vector<N>& mean_a, const Matrix<N>& covariance_a, const Vector<N>& mean_b,
                           const Matrix<N>& covariance_b, double weight_a, double weight_b);

/// Writes the moments of the mixture of two Gaussians. Returns false when they are not a valid Gaussian.
template <int N>
bool MergeTwoGaussians(const Vector<N>& mean_a, const Matrix<N>& covariance_a, double weight_a, const Vector<N>& mean_b,
                       const Matrix<N>& covariance_b, double weight_b, Vector<N>& mean, Matrix<N>& covariance);

}  // namespace gaussian
}  // namespace maps_prw_snapping
