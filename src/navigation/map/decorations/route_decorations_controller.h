#pragma once

#include <memory>
#include <vector>

#include "navigation/directions/model/route_state/route_state.h"
#include "navigation/map/decorations/route_decoration.h"
#include "util/listener_set.h"

namespace maps_prw_decoration {
class DecorationController;
class DecorationDispatcherImpl;
}  // namespace maps_prw_decoration

class TKVDRouteDecorationsController;

/// Hears each new set of decorations, placed on the routes' lines and ready to draw.
class TKVDRouteDecorationsListener {
 public:
  virtual ~TKVDRouteDecorationsListener() = default;
  /// Replaces all earlier decorations.
  virtual void routeDecorationsControllerDidResolveDecorations(TKVDRouteDecorationsController& controller,
                                                               const TKVDResolvedDecorations& decorations) = 0;
};

/// Turns the decorations that the server attached to routes into values for a presenter. Main thread only.
class TKVDRouteDecorationsController {
 public:
  /// Wires a dispatcher to a controller of its own.
  TKVDRouteDecorationsController();
  /// Listens to `controller`, which may be null, and sends to `dispatcher`, which may be null and then sends nothing.
  /// The controller is not registered with the dispatcher here.
  TKVDRouteDecorationsController(std::shared_ptr<maps_prw_decoration::DecorationDispatcherImpl> dispatcher,
                                 std::shared_ptr<maps_prw_decoration::DecorationController> controller);
  TKVDRouteDecorationsController(const TKVDRouteDecorationsController&) = delete;
  TKVDRouteDecorationsController& operator=(const TKVDRouteDecorationsController&) = delete;

  /// Listeners are held weakly.
  void addListener(const std::shared_ptr<TKVDRouteDecorationsListener>& listener) { listeners_.add(listener); }
  void removeListener(const TKVDRouteDecorationsListener* listener) { listeners_.remove(listener); }

  /// Tells the listeners before it returns, unless there are no routes. `routeOffsets` are the metres travelled along
  /// each route; a route without one is left out. A trip of several paths shows no decorations.
  void resolveRouteDecorationsForRouteState(const TKVx_RouteState::Ptr& routeState,
                                            const std::vector<double>& routeOffsets);
  /// Decorations are not filtered: every resolution already replaces the last.
  void filterRouteDecorationsForRouteState(const TKVx_RouteState::Ptr& /*routeState*/,
                                           const std::vector<double>& /*routeOffsets*/) {}
  /// Hands resolved decorations to every listener. Once one has destroyed this controller, the rest are not told.
  void didResolveDecorations(const TKVDResolvedDecorations& decorations);

 private:
  class EventListener;

  std::shared_ptr<maps_prw_decoration::DecorationDispatcherImpl> dispatcher_;
  std::shared_ptr<maps_prw_decoration::DecorationController> controller_;
  std::shared_ptr<EventListener> eventListener_;
  ListenerSet<TKVDRouteDecorationsListener> listeners_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
