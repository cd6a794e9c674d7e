#include "navigation/map/callouts/decoration_callout.h"

#include <algorithm>

#include "navigation/map/callouts/callout_renderer.h"

namespace {

using namespace tkvcore::vector;

constexpr CGFloat kPaddingAfterText = 8;

std::shared_ptr<TKVDCalloutRenderer> MakeRenderer(const TKVScreenInfo& screenInfo, const TKVDCalloutModel& model) {
  const TKVDCalloutModel::Values& values = model.values();
  auto renderer = std::make_shared<TKVDCalloutRenderer>(screenInfo);
  renderer->setVisible(!model.isVisibilityRepressed());
  renderer->setTextLines({NSAttributedString(values.title), NSAttributedString(values.subtitle)});
  renderer->setLayoutStyle(values.layoutStyle);
  if (!renderer->textLines().empty()) renderer->setLayoutStyleOverrideRightPadding(kPaddingAfterText);
  renderer->setLayoutStyleOverrideAdditionalShadowMetrics({TKVDCalloutShadowMetrics::shallowShadowMetrics().front()});
  renderer->setTitleStyle(values.titleStyle);
  renderer->setIconStyle(values.iconStyle);
  return renderer;
}

/// Null for a stretch that ends before it starts.
TKVPolyline2D::Ptr Stretch(const TKVPolyline2D& polyline, TKVDRouteDecorationLocation location) {
  if (location.lengthMeters < 0 || polyline.numberOfVertices() == 0) return nullptr;
  int first = 0, last = 0;
  std::vector vertices{polyline.interpolatedPointAtMetersAlongPolyline(location.startOffsetMeters, &first)};
  const TKVPoint2D end =
      polyline.interpolatedPointAtMetersAlongPolyline(static_cast<double>(location.endOffsetMeters()), &last);
  for (int i = first + 1; i <= last; ++i) vertices.push_back(polyline.pointAtIndex(i));
  vertices.push_back(end);
  return TKVPolyline2D::create(std::move(vertices));
}

void Prefer(ArrowPosition position, std::vector<ArrowPosition>& positions) {
  if (const auto found = std::ranges::find(positions, position); found != positions.end()) {
    std::ranges::rotate(positions, found);
  } else {
    positions.insert(positions.begin(), position);
  }
}

}  // namespace

TKVCallout::Ptr TKVDCreateTKVCalloutWithModel(const TKVScreenInfo& screenInfo, TKVDCalloutModel::Ptr model,
                                              const TKVPolyline2D& polyline,
                                              const TKVCallout::StrategyResult& lastResult) {
  auto strategy = std::make_shared<PolylineCalloutStrategy>(
      CalloutPolylineSpans::SpansForPolyline(Stretch(polyline, model->location())));
  if (lastResult.has_placement) {
    CalloutOptions options = strategy->options();
    Prefer(lastResult.arrow_position, options.arrow_positions);
    strategy->set_options(std::move(options));
  }
  return std::make_shared<TKVCallout>(MakeRenderer(screenInfo, *model), std::move(strategy), model);
}
