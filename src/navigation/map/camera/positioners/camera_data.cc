#include "navigation/map/camera/positioners/camera_data.h"

namespace directions_camera_positioner {

using enum TKVMapBaseType;
using enum XEJTravelMode;

std::vector<Entry2D> XEJCameraPositioner2DData() {
  constexpr TKVDOverheadCameraZooms kCar{15.25, 16, 14.75, 16.25};
  constexpr TKVDOverheadCameraZooms kCloseCar{16.25, 17, 15.75, 16.25};
  constexpr TKVDOverheadCameraZooms kBicycle{15.75, 16.5, 15.25, 16.25};
  constexpr TKVDOverheadCameraZooms kCloseBicycle{16.75, 17.5, 16.25, 16.25};
  return {
      {kNormal, kDriving, kCar},
      {kNormal, kWalking, {16.75, 16.75, 15.5, 18}},
      {kNormal, kBicycling, kBicycle},
      {kNormal, kBikesharing, kBicycle},
      {kSatellite, kDriving, kCloseCar},
      {kSatellite, kWalking, {17, 18.25, 16.25, 18}},
      {kSatellite, kBicycling, kCloseBicycle},
      {kSatellite, kBikesharing, kCloseBicycle},
      {kNormal, kTwoWheeler, kCloseCar},
      {kSatellite, kTwoWheeler, kCloseCar},
      {kNormal, kTaxiDriver, kCar},
      {kSatellite, kTaxiDriver, kCloseCar},
      {kNormal, kTaxi, kCar},
      {kSatellite, kTaxi, kCloseCar},
  };
}

std::vector<Entry3D> XEJCameraPositioner3DData() {
  constexpr TKVDObliqueCameraFramings kCar{{16.25, 65}, {17.25, 55}, {15, 65}, {19, 55}, {17.75, 40}};
  constexpr TKVDObliqueCameraFramings kCloseCar{{16.5, 65}, {17.75, 55}, {15, 65}, {19, 55}, {17.75, 40}};
  constexpr TKVDObliqueCameraFramings kSteepCar{{16.25, 55}, {17.25, 45}, {15, 55}, {19, 55}, {17.75, 40}};
  constexpr TKVDObliqueCameraFramings kBicycle{{16.75, 55}, {17.75, 45}, {15.5, 55}, {19, 55}, {17.75, 40}};
  constexpr TKVDObliqueCameraFramings kCloseBicycle{{17, 55}, {18.25, 45}, {15.5, 55}, {19, 55}, {17.75, 40}};
  return {
      {kNormal, kDriving, kCar},
      {kSatellite, kDriving, kCloseCar},
      {kNormal, kWalking, {{18.25, 55}, {18.25, 45}, {15.5, 55}, {20, 55}, {18.25, 40}}},
      {kSatellite, kWalking, {{18.5, 55}, {18.5, 45}, {15.5, 55}, {20, 55}, {18.25, 40}}},
      {kNormal, kBicycling, kBicycle},
      {kSatellite, kBicycling, kCloseBicycle},
      {kNormal, kBikesharing, kBicycle},
      {kSatellite, kBikesharing, kCloseBicycle},
      {kNormal, kTwoWheeler, kSteepCar},
      {kSatellite, kTwoWheeler, kCloseCar},
      {kNormal, kTaxiDriver, kSteepCar},
      {kSatellite, kTaxiDriver, kCloseCar},
      {kNormal, kTaxi, kSteepCar},
      {kSatellite, kTaxi, kCloseCar},
  };
}

std::vector<Entry2D> XEJCarPlayCameraPositioner2DData() {
  return {
      {kNormal, kDriving, {15, 15.75, 14.5, 16.25}},
      {kSatellite, kDriving, {16, 16.75, 15.5, 16.25}},
  };
}

std::vector<Entry3D> XEJCarPlayCameraPositioner3DData() {
  return {
      {kNormal, kDriving, {{16, 65}, {17, 55}, {14.75, 65}, {19, 55}, {17.75, 40}}},
      {kSatellite, kDriving, {{16.25, 65}, {17.5, 55}, {14.75, 65}, {19, 55}, {17.75, 40}}},
  };
}

}  // namespace directions_camera_positioner
