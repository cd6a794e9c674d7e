#include "maps/prw/snapping/hypotheses/kalman.h"

namespace maps_prw_snapping {
namespace {

template <int N, int M>
Matrix<M> InnovationCovariance(const KalmanUpdateData<N, M>& measurement, const Matrix<N>& covariance) {
  const Matrix<M, N> projected = measurement.H * covariance;
  return projected * measurement.H.transpose() + measurement.R;
}

/// The measurement as the sigma points of a state predict it.
template <int N, int M>
struct UnscentedPrediction {
  Vector<M> mean;
  Matrix<M> covariance;  // With the measurement's noise.
  Matrix<N, M> cross_covariance;
};

template <int N, int M>
UnscentedPrediction<N, M> PredictUnscented(const Matrix<M>& R, const ObservationModel<N, M>& model,
                                           const Vector<N>& mean, const Matrix<N>& covariance) {
  constexpr int kPoints = 2 * N + 1;
  gaussian::SigmaPoints<N> states = gaussian::GetSigmaPoints<N>(mean, covariance);
  Matrix<M, kPoints> predictions;
  for (int i = 0; i < kPoints; ++i) predictions.col(i) = model(states.col(i));

  UnscentedPrediction<N, M> result;
  result.mean = predictions.rowwise().sum() / kPoints;
  predictions.colwise() -= result.mean;
  states.colwise() -= mean;
  result.covariance = predictions.lazyProduct(predictions.transpose()) / kPoints + R;
  result.cross_covariance = states.lazyProduct(predictions.transpose()) / kPoints;
  return result;
}

}  // namespace

template <int N, int M>
double EkfObservation(const ExtendedKalmanUpdateData<N, M>& measurement, Vector<N>& mean, Matrix<N>& covariance) {
  const Matrix<M> S = InnovationCovariance<N, M>(measurement, covariance);
  Matrix<N, M> gain = covariance * measurement.H.transpose();
  if constexpr (M == 1) {
    gain /= S(0, 0);
  } else {
    gain = (gain * gaussian::Inverse<M>(S)).eval();
  }
  const Vector<M> innovation = measurement.z - measurement.h;
  mean += gain * innovation;
  const Matrix<N> retained = Matrix<N>::Identity() - gain * measurement.H;
  covariance = (retained * covariance).eval();
  return gaussian::Multivariate<M>(measurement.z, measurement.h, S);
}

template <int N, int M>
double EkfModifiedScale(const ExtendedKalmanUpdateData<N, M>& measurement, const Matrix<N>& covariance) {
  return gaussian::ModifiedMultivariate<M>(measurement.z, measurement.h,
                                           InnovationCovariance<N, M>(measurement, covariance));
}

template <int N, int M>
double UkfObservation(const Vector<M>& z, const Matrix<M>& R, const ObservationModel<N, M>& model, Vector<N>& mean,
                      Matrix<N>& covariance) {
  const UnscentedPrediction<N, M> predicted = PredictUnscented<N, M>(R, model, mean, covariance);
  const Matrix<N, M> gain = predicted.cross_covariance * gaussian::Inverse<M>(predicted.covariance);
  mean += gain * (z - predicted.mean);
  covariance -= gain * predicted.covariance * gain.transpose();
  return gaussian::Multivariate<M>(z, predicted.mean, predicted.covariance);
}

template <int N, int M>
double UkfModifiedScale(const Vector<M>& z, const Matrix<M>& R, const ObservationModel<N, M>& model,
                        const Vector<N>& mean, const Matrix<N>& covariance) {
  const UnscentedPrediction<N, M> predicted = PredictUnscented<N, M>(R, model, mean, covariance);
  return gaussian::ModifiedMultivariate<M>(z, predicted.mean, predicted.covariance);
}

template double EkfObservation<2, 1>(const ExtendedKalmanUpdateData<2, 1>&, Vector<2>&, Matrix<2>&);
template double EkfObservation<2, 2>(const ExtendedKalmanUpdateData<2, 2>&, Vector<2>&, Matrix<2>&);
template double EkfObservation<4, 1>(const ExtendedKalmanUpdateData<4, 1>&, Vector<4>&, Matrix<4>&);
template double EkfObservation<4, 2>(const ExtendedKalmanUpdateData<4, 2>&, Vector<4>&, Matrix<4>&);
template double EkfModifiedScale<2, 1>(const ExtendedKalmanUpdateData<2, 1>&, const Matrix<2>&);
template double EkfModifiedScale<2, 2>(const ExtendedKalmanUpdateData<2, 2>&, const Matrix<2>&);
template double EkfModifiedScale<4, 1>(const ExtendedKalmanUpdateData<4, 1>&, const Matrix<4>&);
template double EkfModifiedScale<4, 2>(const ExtendedKalmanUpdateData<4, 2>&, const Matrix<4>&);
template double UkfObservation<4, 2>(const Vector<2>&, const Matrix<2>&, const ObservationModel<4, 2>&, Vector<4>&,
                                     Matrix<4>&);
template double UkfModifiedScale<4, 2>(const Vector<2>&, const Matrix<2>&, const ObservationModel<4, 2>&,
                                       const Vector<4>&, const Matrix<4>&);

}  // namespace maps_prw_snapping
