#pragma once

#include "maps/prw/snapping/hypotheses/multivariate_gaussian.h"

// Measurement updates of a Gaussian state. N is the size of the state and M that of the measurement; the extended
// step is compiled for N of 2 and 4 with M of 1 and 2, the unscented one for N = 4, M = 2.
namespace maps_prw_snapping {

/// A measurement that is linear in the state: z = H x + noise.
template <int N, int M>
struct KalmanUpdateData {
  Vector<M> z = Vector<M>::Zero();
  Matrix<M> R = Matrix<M>::Zero();  ///< Covariance of the noise.
  Matrix<M, N> H = Matrix<M, N>::Zero();
};

/// A measurement linearised around the mean: H is its slope there and h its predicted value.
template <int N, int M>
struct ExtendedKalmanUpdateData : KalmanUpdateData<N, M> {
  Vector<M> h = Vector<M>::Zero();
};

/// A linear measurement in the extended form.
template <int N, int M>
ExtendedKalmanUpdateData<N, M> PredictedAt(const KalmanUpdateData<N, M>& linear, const Vector<N>& mean) {
  return {linear, linear.H * mean};
}

/// Updates the state and returns the likelihood of the measurement.
template <int N, int M>
double EkfObservation(const ExtendedKalmanUpdateData<N, M>& measurement, Vector<N>& mean, Matrix<N>& covariance);

/// How well the measurement fits, whatever the width of the prediction (see `gaussian::ModifiedMultivariate`).
template <int N, int M>
double EkfModifiedScale(const ExtendedKalmanUpdateData<N, M>& measurement, const Matrix<N>& covariance);

/// What a state predicts a measurement to be.
template <int N, int M>
class ObservationModel {
 public:
  virtual ~ObservationModel() = default;
  virtual Vector<M> operator()(const Vector<N>& state) const = 0;
};

/// The unscented counterparts of the two functions above.
template <int N, int M>
double UkfObservation(const Vector<M>& z, const Matrix<M>& R, const ObservationModel<N, M>& model, Vector<N>& mean,
                      Matrix<N>& covariance);
template <int N, int M>
double UkfModifiedScale(const Vector<M>& z, const Matrix<M>& R, const ObservationModel<N, M>& model,
                        const Vector<N>& mean, const Matrix<N>& covariance);

}  // namespace maps_prw_snapping
