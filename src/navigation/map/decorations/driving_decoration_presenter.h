#pragma once

#include "navigation/map/decorations/decoration_presenter.h"

/// Shows the selected route's restrictions for trucks as callouts, whether or not they have been passed.
class TKVNDrivingDecorationPresenter final : public TKVDDecorationPresenter {
 public:
  /// Tells the delegate once for each route, with the models of all routes up to that one.
  void generateModelsFromResolvedTripDecorations(const TKVDResolvedDecorations& decorations,
                                                 TKVx_RouteState::Ptr routeState) override;
};
