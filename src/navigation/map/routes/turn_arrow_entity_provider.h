#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "map_framework/map_view/entities/markup_provider.h"
#include "navigation/directions/model/trips/trip.h"

/// Over the routes.
inline constexpr int kTKVDTurnArrowPassID = 24;

/// Marks one maneuver with a short arrow along the route through the turn.
class TKVDTurnArrowEntityProvider : public TKVMarkupProvider {
 public:
  explicit TKVDTurnArrowEntityProvider(int passID = kTKVDTurnArrowPassID) : TKVMarkupProvider(passID) {}

  const TKVDStep::Ptr& step() const { return step_; }
  const TKVDTrip::Ptr& route() const { return route_; }
  /// Null hides the arrow. Its length suits the zoom of this moment.
  void setStep(TKVDStep::Ptr step, TKVDTrip::Ptr route);

  /// The piece of the route that passes through the turn within a square around it, grown over a roundabout to the
  /// road out; null when there is none.
  static TKVPolyline2D::Ptr arrowPolylineFromRoute(const TKVDTrip& route, const TKVDStep& step, int32_t radius);

  /// The item of the arrow; `kMarkupItemIDNew` until one has been drawn. Later arrows reuse it.
  ItemID itemID() const { return itemID_; }
  /// The renderer's camera, once there is a renderer.
  const std::shared_ptr<const tkvcore::vector::Camera>& camera() const { return camera_; }
  /// The two lines of the arrow on the map, outline first; none while it is hidden.
  const std::vector<tkvcore::vector::MarkupPolyline>& markupPolylines() const { return markupPolylines_; }
  /// Replaces what is kept of the arrow; the map shows the lines of the last drawing until the next one.
  void setMarkupPolylines(std::vector<tkvcore::vector::MarkupPolyline> polylines) {
    markupPolylines_ = std::move(polylines);
  }

  void didCreateRenderer(TKVRendererResources& resources,
                         std::shared_ptr<const tkvcore::vector::Camera> behaviorCamera) override;

 private:
  void updateInstance();

  TKVDStep::Ptr step_;
  TKVDTrip::Ptr route_;
  std::shared_ptr<const tkvcore::vector::Camera> camera_;
  ItemID itemID_ = tkvcore::vector::kMarkupItemIDNew;
  std::vector<tkvcore::vector::MarkupPolyline> markupPolylines_;
};
