#include "navigation/map/callouts/route/route_callout_provider.h"

#include <algorithm>

#include "navigation/guidance/guidance_state.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/map/callouts/route/route_callout_renderers.h"

namespace {

/// Times are compared in whole minutes, so three minutes are still similar.
constexpr int32_t kSimilarSeconds = 181;
constexpr int32_t kSimilarMeters = 1000;
constexpr bool kUseLocation = true;

/// The label of a proposed route is at least this far along it, whichever is less.
constexpr double kProposalFraction = 0.25;
constexpr double kProposalMeters = 25'000;

std::vector<float> OffsetsForPrompt(const TKVx_RouteState& routes, double userMeters, double unitsPerMeter) {
  std::vector<float> offsets(routes.count());
  const int64_t proposed = routes.selectedRouteIndex();
  const int64_t current = proposed == 0 ? 1 : 0;
  if (current < routes.count()) offsets[current] = static_cast<float>(userMeters * unitsPerMeter);
  if (const TKVDTrip::Ptr route = routes[proposed]; route && route->polyline) {
    offsets[proposed] =
        static_cast<float>(std::min(kProposalMeters * unitsPerMeter, kProposalFraction * route->polyline->length()));
  }
  return offsets;
}

}  // namespace

TKVNRouteCalloutProvider::TKVNRouteCalloutProvider(std::shared_ptr<TKVDCalloutManager> calloutManager,
                                                   std::shared_ptr<TKVDDistanceFormatter> distanceFormatter)
    : calloutManager_(calloutManager ? std::move(calloutManager) : std::make_shared<TKVDCalloutManager>(nullptr)),
      state_(calloutManager_->calloutState() ? calloutManager_->calloutState()
                                             : std::make_shared<TKVDCalloutManager::SharedState>()),
      distanceFormatter_(std::move(distanceFormatter)) {}

std::shared_ptr<const TKVNPromptModel> TKVNRouteCalloutProvider::visiblePrompt() const {
  const auto delegate = delegate_.lock();
  return delegate ? delegate->currentlyVisibleNavPromptModelForCalloutProvider(*this) : nullptr;
}

bool TKVNRouteCalloutProvider::shouldShowMainRouteCallout() const {
  const auto delegate = delegate_.lock();
  return delegate && delegate->shouldShowMainRouteCalloutForProvider(*this);
}

std::shared_ptr<TKVx_RouteCalloutRenderer> TKVNRouteCalloutProvider::calloutRendererForModel(
    const TKVDRouteCalloutModel& model) {
  const TKVScreenInfo screen = calloutManager_->screenInfo();
  const bool night = calloutManager_->isNightMode();
  const bool selected = model.isCalloutOnSelectedRoute();
  if (const auto prompt = visiblePrompt()) {
    const size_t index = selected ? 0 : 1;
    if (index >= prompt->routeLabels.size()) return nullptr;
    return std::make_shared<TKVx_RouteTextLabelCalloutRenderer>(prompt->routeLabels[index], screen, selected, night);
  }

  const bool showsTime = model.routeCalloutFormat() == TKVDRouteCalloutFormat::kTime;
  std::shared_ptr<TKVx_RouteCalloutRenderer> renderer;
  if (selected) {
    if (showsTime) {
      renderer = std::make_shared<TKVx_RouteAbsoluteTimeCalloutRenderer>(screen, night, kUseLocation);
    } else {
      renderer =
          std::make_shared<TKVx_RouteAbsoluteDistanceCalloutRenderer>(screen, night, kUseLocation, distanceFormatter_);
    }
    renderer->setVisible(shouldShowMainRouteCallout());
    mainRenderer_ = renderer;
  } else {
    if (showsTime) {
      renderer = std::make_shared<TKVx_RouteRelativeTimeCalloutRenderer>(kSimilarSeconds, screen, night, kUseLocation);
    } else {
      renderer = std::make_shared<TKVx_RouteRelativeDistanceCalloutRenderer>(kSimilarMeters, screen, night,
                                                                             kUseLocation, distanceFormatter_);
    }
    alternateRenderers_.add(renderer);
  }
  return renderer;
}

void TKVNRouteCalloutProvider::updateCalloutRendererVisibility() {
  const bool noPrompt = !visiblePrompt();
  if (const auto main = mainRenderer_.lock()) main->setVisible(noPrompt && shouldShowMainRouteCallout());
  alternateRenderers_.notify(&TKVx_RouteCalloutRenderer::setVisible, noPrompt);
}

void TKVNRouteCalloutProvider::updateRouteOffsetsWithNavGuidanceState(const TKVNavGuidanceState& guidanceState,
                                                                      const TKVDLocation& userLocation) {
  const double unitsPerMeter = TKVPoint2DWorldUnitsPerMeterAtPoint(userLocation.point());
  std::vector<float> offsets;
  if (const auto prompt = visiblePrompt(); prompt && !prompt->routeLabels.empty()) {
    if (prompt->routeStateToDisplay) {
      offsets = OffsetsForPrompt(*prompt->routeStateToDisplay, guidanceState.metersFromStart(), unitsPerMeter);
    }
  } else {
    // The shared state's lines begin where the selected paths do, as these metres do.
    for (const int32_t meters : guidanceState.metersFromStartForAllRoutes()) {
      offsets.push_back(static_cast<float>(meters * unitsPerMeter));
    }
  }
  state_->route_offsets = std::move(offsets);
}
