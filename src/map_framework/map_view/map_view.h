#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "map_framework/map_view/camera/gesture_handler_view.h"
#include "map_framework/map_view/map.h"
#include "map_framework/map_view/my_location_provider.h"
#include "map_framework/map_view/ui_settings.h"
#include "platform/views/screen.h"
#include "platform/views/view.h"

/// Paces a map's frames by a screen other than the main one. They are still drawn on the main thread.
struct TKVDisplayLink {
  UIScreen* screen = nullptr;
};

/// How a map view starts.
struct TKVMapViewOptions {
  CGRect frame = {};
  /// When invalid, the map starts with the whole world.
  tkvcore::vector::CameraPosition camera = {};
  /// The roads to show; null for plain ground.
  std::shared_ptr<const TKVBaseMap> baseMap = {};
  /// Null for the main screen.
  std::shared_ptr<TKVDisplayLink> displayLink = {};
};

/// Receives measurements of how well one map serves.
class TKVMapInstanceEventLogger {
 public:
  virtual ~TKVMapInstanceEventLogger() = default;
  virtual void reportMapInstanceSLIEvent(int32_t eventType, const std::string& metadata, int32_t latencyMs,
                                         int32_t status) = 0;
};

/// What the navigation library hears of a map view that it drives.
class TKVMapViewInternalNavSDKDelegate {
 public:
  virtual ~TKVMapViewInternalNavSDKDelegate() = default;

  virtual void cameraDidMove(const tkvcore::vector::CameraPosition& /*from*/,
                             const tkvcore::vector::CameraPosition& /*to*/, TKVCameraMoveReason /*reason*/) {}
  /// The finger has left; a fling may go on.
  virtual void gestureDidEnd() {}
  virtual void cameraPositionWasSetProgrammatically() {}
  virtual void mapUiFrameChanged() {}
  virtual void layoutMapViewSubviews() {}
  /// When false, the map turns north and looks straight down.
  virtual bool handleCompassButtonTap() { return false; }
  virtual void userDidTapCallout(const std::shared_ptr<TKVCallout>& /*callout*/) {}
  virtual void userDidTapIncidentPOI(const TKVPointOfInterest::Ptr& /*incident*/) {}
  /// Shown until the camera's controller places the chevron.
  virtual std::optional<CLLocation> lastLocation() const { return std::nullopt; }
};

/// A map with its gestures and controls. Made with `MakeView`; it has a renderer, and runs frames, from then on,
/// whether or not it is in a window.
class TKVMapView : public UIView, public TKVMapInstanceEventLogger, public TKVMyLocationProviderDelegate {
 public:
  explicit TKVMapView(TKVMapViewOptions options = {});
  ~TKVMapView() override;

  /// What is drawn on the map, and its renderer.
  const std::shared_ptr<TKVMapRendering>& map() const { return map_; }
  /// The compass and the logo.
  const std::shared_ptr<TKVUISettings>& settings() const { return settings_; }

  /// For the host. Navigation stops following when the host moves the camera.
  tkvcore::vector::CameraPosition camera() const { return gestures().cameraPosition(); }
  void setCamera(const tkvcore::vector::CameraPosition& position, bool animated = false);

  /// What other views cover, beyond the safe area.
  UIEdgeInsets uiInsets() const { return uiInsets_; }
  void setUiInsets(const UIEdgeInsets& insets);
  /// The bounds less the safe area and the UI insets. Its size is never negative.
  CGRect uiFrame() const;

  /// Held weakly. Navigation installs itself here; a new delegate places the chevron at its last location.
  std::shared_ptr<TKVMapViewInternalNavSDKDelegate> internalNavSDKDelegate() const { return navDelegate_.lock(); }
  void setInternalNavSDKDelegate(std::weak_ptr<TKVMapViewInternalNavSDKDelegate> delegate);
  /// Whether a tap on an incident's label reaches the delegate.
  bool incidentPOIsTappable() const { return incidentPOIsTappable_; }
  void setIncidentPOIsTappable(bool tappable) { incidentPOIsTappable_ = tappable; }

  /// Where the location dot comes from when navigation does not place it. Null hides the dot outside navigation.
  const std::shared_ptr<TKVMyLocationProvider>& externalMyLocationProvider() const { return locationProvider_; }
  void setExternalMyLocationProvider(std::shared_ptr<TKVMyLocationProvider> provider);

  // A drag on a car's display, in points since it began and in points a second.
  void didBeginCarPlayPanGesture() { gestures().beginPan(); }
  void didUpdateCarPlayPanGestureWithTranslation(CGPoint translation, CGPoint /*velocity*/) {
    gestures().updatePan(translation);
  }
  void didEndCarPlayPanGestureWithVelocity(CGPoint velocity) { gestures().endPan(velocity); }

  void reportMapInstanceSLIEvent(int32_t eventType, const std::string& metadata, int32_t latencyMs,
                                 int32_t status) override;
  void locationProviderDidUpdateLocation(TKVMyLocationProvider& provider, const CLLocation& location,
                                         double deviceHeading) override;
  void layoutSubviews() override;

  /// Where the navigation library keeps its services. Released before anything else of the view.
  std::shared_ptr<void> navigationAttachment;

 protected:
  void setUp() override;
  void boundsDidChange(const CGRect&) override { updateUiFrame(); }
  void safeAreaInsetsDidChange() override { updateUiFrame(); }

 private:
  TKVGestureHandlerView& gestures() const { return *map_->gestureHandlerView(); }
  void updateUiFrame();
  void showLocation(const CLLocation& location, double heading);
  void handleTap(CGPoint point);
  void handleCompassTap();

  std::shared_ptr<TKVMapRendering> map_;
  std::shared_ptr<MapControlsView> controls_;
  std::shared_ptr<TKVUISettings> settings_;
  std::shared_ptr<TKVMyLocationProvider> locationProvider_;
  std::weak_ptr<TKVMapViewInternalNavSDKDelegate> navDelegate_;
  UIEdgeInsets uiInsets_;
  CGRect reportedUiFrame_;
  bool incidentPOIsTappable_ = false;
};
