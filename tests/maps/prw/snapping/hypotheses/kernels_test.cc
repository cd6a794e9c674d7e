#include <cmath>
#include <numbers>

#include <Eigen/LU>
#include <gtest/gtest.h>

#include "maps/prw/snapping/hypotheses/kalman.h"

namespace maps_prw_snapping {
namespace {

const Matrix<4> kCorrelated{{9, 1, 2, 0.5}, {1, 4, 0.3, 1}, {2, 0.3, 3, 0.2}, {0.5, 1, 0.2, 2}};

Matrix<2> Diagonal(double a, double b) { return Vector<2>(a, b).asDiagonal(); }

TEST(Kalman, ExtendedAndUnscentedStepsAgreeWithTheClosedFormOnALinearModel) {
  struct LinearModel : ObservationModel<4, 2> {
    Vector<2> operator()(const Vector<4>& state) const override { return H * state; }
    Matrix<2, 4> H{{1, 0, 0.5, 0}, {0, 2, 0, -1}};
  } model;
  const Vector<4> prior(1, 2, 3, 4);
  const Vector<2> z(4, -2);
  const Matrix<2> R{{2, 0.4}, {0.4, 1}};

  const Matrix<2> S = model.H * kCorrelated * model.H.transpose() + R;
  const Matrix<4, 2> gain = kCorrelated * model.H.transpose() * S.inverse();
  const Vector<2> innovation = z - model.H * prior;
  const double scale = std::exp(-innovation.dot(S.inverse() * innovation) / 2) / (2 * std::numbers::pi);

  const ExtendedKalmanUpdateData<4, 2> measurement = PredictedAt<4, 2>({z, R, model.H}, prior);
  EXPECT_NEAR(EkfModifiedScale(measurement, kCorrelated), scale, 1e-12);
  EXPECT_NEAR(UkfModifiedScale(z, R, model, prior, kCorrelated), scale, 1e-12);
  for (const bool unscented : {false, true}) {
    SCOPED_TRACE(unscented);
    Vector<4> mean = prior;
    Matrix<4> covariance = kCorrelated;
    const double likelihood =
        unscented ? UkfObservation(z, R, model, mean, covariance) : EkfObservation(measurement, mean, covariance);
    EXPECT_NEAR(likelihood, scale / std::sqrt(S.determinant()), 1e-12);
    EXPECT_TRUE(mean.isApprox(prior + gain * innovation));
    EXPECT_TRUE(covariance.isApprox(kCorrelated - gain * model.H * kCorrelated));
  }
}

TEST(Gaussian, TellsValidCovariancesFromInvalidOnes) {
  EXPECT_FALSE(gaussian::IsInvalidCovarianceMatrix<4>(kCorrelated));
  for (const Matrix<2>& invalid :
       {Matrix<2>{{1, 2}, {2, 1}}, Diagonal(1, 0), Diagonal(NAN, 1), Diagonal(INFINITY, 1)}) {
    EXPECT_TRUE(gaussian::IsInvalidCovarianceMatrix<2>(invalid)) << invalid;
  }
}

TEST(Gaussian, RepairsOnlyAsymmetricCovariances) {
  Matrix<2> indefinite{{1, 2}, {2, 1}};
  EXPECT_FALSE(gaussian::FixCovarianceMatrix<2>(indefinite));
  indefinite(0, 1) += 0.1;
  EXPECT_TRUE(gaussian::FixCovarianceMatrix<2>(indefinite));
  EXPECT_FALSE(gaussian::IsInvalidCovarianceMatrix<2>(indefinite));
  // The negative pivot is raised only just above zero: the matrix is as near singular as it can be.
  EXPECT_NEAR(indefinite(1, 1), 2.05 * 2.05, 1e-9);
  Matrix<2> broken{{1, NAN}, {NAN, 1}};  // NaN differs even from itself.
  EXPECT_TRUE(gaussian::FixCovarianceMatrix<2>(broken));

  // The variances are in an order that the factorisation has to permute.
  const Matrix<4> sound{{2, 0.5, 0.2, 1}, {0.5, 9, 2, 1}, {0.2, 2, 3, 0.3}, {1, 1, 0.3, 14}};
  Matrix<4> rounded = sound;
  rounded(0, 3) += 1e-13;
  EXPECT_TRUE(gaussian::FixCovarianceMatrix<4>(rounded));
  EXPECT_TRUE(rounded.isApprox(sound));
}

TEST(GaussianDeathTest, AMarginalOfAComponentOutsideTheStateIsAProgrammingError) {
  EXPECT_DEATH(gaussian::GetMarginal<4>({0, 4}, Vector<4>::Zero(), kCorrelated),
               R"re(\(dim_map.array\(\) < in_mean.rows\(\)\).all\(\))re");
  EXPECT_DEATH(gaussian::GetMarginal<4>({-1, 0}, Vector<4>::Zero(), kCorrelated),
               R"re(\(dim_map.array\(\) >= 0\).all\(\))re");
}

TEST(Gaussian, MergesThoseThatAreAlikeIntoTheMomentsOfTheirMixture) {
  const Vector<2> origin(0, 0);
  const auto considers = [&](double distance, double variance) {
    return gaussian::ConsiderGaussianMerge<2>(origin, Diagonal(4, 1), {distance, 0}, Diagonal(4, variance), 1, 3);
  };
  EXPECT_TRUE(considers(2, 2.25));
  EXPECT_FALSE(considers(2.01, 1));
  EXPECT_FALSE(considers(0, 2.3));
  EXPECT_FALSE(considers(0, 1 / 2.3));
  // Apart in the second component, whose variances 1 and 2.25 average 1.9375 by weight.
  EXPECT_TRUE(gaussian::ConsiderGaussianMerge<2>(origin, Diagonal(4, 1), {0, 1.35}, Diagonal(4, 2.25), 1, 3));

  Vector<2> mean;
  Matrix<2> covariance;
  ASSERT_TRUE(gaussian::MergeTwoGaussians<2>(origin, Diagonal(4, 1), 1, {2, 0}, Diagonal(4, 2), 3, mean, covariance));
  EXPECT_TRUE(mean.isApprox(Vector<2>(1.5, 0)));
  EXPECT_TRUE(covariance.isApprox(Diagonal(4.75, 1.75)));
}

}  // namespace
}  // namespace maps_prw_snapping
