#include "navigation/map/callouts/maneuver/maneuver_callouts.h"

#include <algorithm>

#include "map_framework/appearance/text.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "platform/graphics/text_layout.h"

namespace {

using namespace tkvcore::vector;

constexpr UIEdgeInsets kPadding{.top = 4, .left = 8, .bottom = 4, .right = 12};
constexpr int32_t kLongestWalkSeconds = 20 * 60;
constexpr float kTransitMinZoom = 16.5;
constexpr float kWalkingMinZoom = 18;

/// A station's callout stands off from the station's own icon.
constexpr CGFloat kGap = 5;
constexpr std::pair<ArrowPosition, UIEdgeInsets> kTransitArrowInsets[] = {
    {ArrowPosition::kTopLeft, {.top = kGap, .left = kGap}},
    {ArrowPosition::kTopRight, {.top = kGap, .right = kGap}},
    {ArrowPosition::kBottomLeft, {.left = kGap, .bottom = kGap}},
    {ArrowPosition::kBottomRight, {.bottom = kGap, .right = kGap}},
    {ArrowPosition::kTop, {.top = kGap}},
    {ArrowPosition::kBottom, {.bottom = kGap}},
};

bool IsShortWalk(const TKVDStepGroup& group) {
  return group.travelMode == XEJTravelMode::kWalking &&
         (!group.stepGroupSummary || group.stepGroupSummary->durationSeconds <= kLongestWalkSeconds);
}

bool IsWalkingManeuver(const TKVDStep& step) {
  using enum TKVDManeuverType;
  return step.travelMode == XEJTravelMode::kWalking &&
         (step.maneuverType == kTurn || step.maneuverType == kCrossRoad || step.maneuverType == kTakePassage);
}

/// The step at which one is out in the street.
TKVDStep::Ptr StepAfterExit(const TKVDStep::Ptr& exit) {
  const auto group = exit->parentStepGroup();
  const TKVDStep::Ptr last = group ? group->lastStep() : nullptr;
  for (TKVDStep::Ptr step = exit; step && step != last; step = step->nextStep()) {
    if (step->maneuverType == TKVDManeuverType::kDepart) return step;
  }
  const TKVDStep::Ptr next = exit->nextStep();
  return next && next != last ? next : exit;
}

std::shared_ptr<CalloutStrategy> StrategyAt(const TKVDStep& step, float minZoom) {
  auto strategy =
      std::make_shared<GroundPointCalloutStrategy>(TKVPoint2D::MakeWithCoordinate(step.coordinate), minZoom);
  CalloutOptions options = strategy->options();
  options.allow_occluded_region_overlap = true;
  options.allow_label_overlap = true;
  options.allow_polyline_overlap = true;
  options.update_on_camera_movement = true;
  options.allow_small_size = false;
  strategy->set_options(std::move(options));
  return strategy;
}

}  // namespace

TKVDManeuverCalloutRenderer::TKVDManeuverCalloutRenderer(TKVDManeuverCalloutModel::Ptr model,
                                                         const TKVScreenInfo& screenInfo,
                                                         std::shared_ptr<TKVUserEvent3Logger> ue3Logger)
    : TKVDCalloutRenderer(screenInfo), model_(std::move(model)), logger_(std::move(ue3Logger)) {
  const TKVDManeuverCalloutModelOptions& content = model_->content();
  setBackgroundColor(model_->backgroundColor());
  setShadowMetrics(content.shadowMetrics);
  setInsets(kPadding);
  setIcon(content.icon);

  std::vector<NSAttributedString> lines = content.attributedLabels;
  if (lines.empty() && content.labels) {
    for (const std::string& label : *content.labels) {
      lines.push_back(TKVCreateAttributedString(label, content.labelColor, content.labelFont));
    }
  }
  setTextLines(std::move(lines));
  if (textLines().empty()) setVisible(content.isVisibleWithEmptyLabel);

  CGFloat textHeight = 0;
  for (const NSAttributedString& line : textLines()) textHeight += MeasureText(line).height;
  setCornerRadius(kPadding.top + std::max(textHeight, icon().size().height) / 2);
}

void TKVDManeuverCalloutRenderer::didRenderCalloutImage() {
  if (logger_ && TKVx_DRUXIsTypeValidForLogging(model_->veType())) {
    logger_->addImpressionEi(model_->ei, model_->ved, model_->veType());
  }
}

std::vector<TKVCallout::Ptr> TKVDWalkingManeuverRouteCallouts(
    const TKVDTrip& trip, const TKVScreenInfo& screenInfo, const std::shared_ptr<TKVUserEvent3Logger>& ue3Logger,
    const std::function<bool(const std::vector<TKVDStepGroup::Ptr>&)>& showTransitCallouts, bool navKV8Enabled) {
  const auto stationCallout = [&](const TKVDStep::Ptr& step) {
    const auto model = TKVDManeuverCalloutModelForTransitEntranceExit(step);
    auto renderer = std::make_shared<TKVDManeuverCalloutRenderer>(model, screenInfo, ue3Logger);
    for (const auto& [position, insets] : kTransitArrowInsets) renderer->setArrowInsets(insets, position);
    const TKVDStep::Ptr anchor = step->transitExitName() ? StepAfterExit(step) : step;
    return std::make_shared<TKVCallout>(std::move(renderer), StrategyAt(*anchor, kTransitMinZoom), model);
  };
  const auto walkingCallout = [&](const TKVDStep::Ptr& step) {
    const auto model = TKVDManeuverCalloutModelForWalkingStyle(step, navKV8Enabled);
    return std::make_shared<TKVCallout>(std::make_shared<TKVDManeuverCalloutRenderer>(model, screenInfo, ue3Logger),
                                        StrategyAt(*step, kWalkingMinZoom), model);
  };

  const bool showStations = !showTransitCallouts || showTransitCallouts(trip.allStepGroups());
  std::vector<TKVCallout::Ptr> callouts;
  for (const TKVDStepGroup::Ptr& group : trip.allStepGroups()) {
    if (!IsShortWalk(*group)) continue;
    for (auto step = group->firstStep(); step; step = step == group->lastStep() ? nullptr : step->nextStep()) {
      if (showStations && (step->transitEntranceName() || step->transitExitName())) {
        callouts.push_back(stationCallout(step));
      } else if (IsWalkingManeuver(*step)) {
        callouts.push_back(walkingCallout(step));
      }
    }
  }
  return callouts;
}
