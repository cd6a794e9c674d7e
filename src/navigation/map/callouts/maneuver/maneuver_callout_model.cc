#include "navigation/map/callouts/maneuver/maneuver_callout_model.h"

#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/services/error_reporter.h"
#include "navigation/directions/model/icons/maneuver_icons.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "platform/foundation/format.h"
#include "platform/graphics/context.h"

namespace {

constexpr int16_t kTopRank = 32767;
constexpr int16_t kUsualRank = 32766;
constexpr int32_t kTransitEntranceVEType = 84527;
constexpr int32_t kTransitExitVEType = 84528;

std::string ManeuverString(const TKVDStep& step) {
  const TKVx_CueMap& cues = step.cueMap();
  const auto& named = cues.cuesForCueType(step.maneuverType == TKVDManeuverType::kOffRamp ? StepCueType::kExitNumber
                                                                                          : StepCueType::kToRoadName);
  TKVDStepCue::Ptr cue = named.empty() ? cues.primaryCue() : named.front();
  if (!cue && !cues.indirectCues().empty()) cue = cues.indirectCues().front();
  return cue && !cue->name.empty() ? cue->name : step.text().string();
}

UIColor Blue(bool nightMode) {
  const auto& palette = TKVx_DRUXNonDynamicPalette::sharedInstance();
  return nightMode ? palette.blue700() : palette.blue600();
}

TKVDManeuverCalloutModel::Ptr BlackOnWhite(const TKVDStep::Ptr& step, std::string label, UIImage icon, int16_t rank,
                                           int32_t veType, bool navKV8Enabled) {
  return std::make_shared<TKVDManeuverCalloutModel>(
      step, UIColor::whiteColor(), navKV8Enabled, veType,
      TKVDManeuverCalloutModelOptions{.labels = std::vector{std::move(label)},
                                      .icon = std::move(icon),
                                      .labelColor = UIColor::blackColor(),
                                      .shadowMetrics = TKVDCalloutShadowMetrics::shallowShadowMetrics(),
                                      .rank = rank});
}

}  // namespace

TKVDManeuverCalloutModel::TKVDManeuverCalloutModel(TKVDStep::Ptr step, TKVDManeuverCalloutModelOptions content,
                                                   UIColor backgroundColor, int32_t veType)
    : step_(std::move(step)),
      backgroundColor_(std::move(backgroundColor)),
      veType_(veType),
      content_(std::move(content)) {}

TKVDManeuverCalloutModel::TKVDManeuverCalloutModel(TKVDStep::Ptr step, UIColor backgroundColor, bool navKV8Enabled,
                                                   int32_t veType, TKVDManeuverCalloutModelOptions options)
    : TKVDManeuverCalloutModel(std::move(step), std::move(options), std::move(backgroundColor), veType) {
  if (!content_.labels) content_.labels = std::vector{ManeuverString(*step_)};
  if (!content_.icon) {
    content_.icon = TKVDManeuverImageForStep(*step_, TKVDManeuverUtilsImageType::kWhite,
                                             TKVDManeuverUtilsImageSize::kRegular, navKV8Enabled);
  }
  if (!content_.labelColor) content_.labelColor = UIColor::whiteColor();
  if (!content_.titleFont) content_.titleFont = TKVx_InjectWEFFont()->titleSmall();
  if (!content_.labelFont) content_.labelFont = TKVx_InjectWEFFont()->titleSmall();
  if (content_.rank == 0) content_.rank = kUsualRank;
}

TKVDManeuverCalloutModel::TKVDManeuverCalloutModel(TKVDStep::Ptr step, int16_t rank, UIColor backgroundColor,
                                                   bool navKV8Enabled, int32_t veType)
    : TKVDManeuverCalloutModel(std::move(step), std::move(backgroundColor), navKV8Enabled, veType, {}) {
  content_.rank = rank;
}

TKVDManeuverCalloutModel::TKVDManeuverCalloutModel(TKVDStep::Ptr step, UIColor backgroundColor, bool navKV8Enabled,
                                                   int32_t veType)
    : TKVDManeuverCalloutModel(std::move(step), kTopRank, std::move(backgroundColor), navKV8Enabled, veType) {}

TKVDManeuverCalloutModel::TKVDManeuverCalloutModel(TKVDStep::Ptr step, bool nightMode, bool navKV8Enabled,
                                                   int32_t veType)
    : TKVDManeuverCalloutModel(std::move(step), Blue(nightMode), navKV8Enabled, veType) {}

TKVDManeuverCalloutModel::Ptr TKVDManeuverCalloutModel::modelWithLabels(
    TKVDStep::Ptr step, std::optional<std::vector<std::string>> labels, UIImage icon, UIColor backgroundColor,
    UIColor labelColor, std::optional<std::vector<TKVDCalloutShadowMetrics>> shadowMetrics,
    bool isVisibleWithEmptyLabel, int16_t rank, int32_t veType) {
  const UIFont font = TKVx_InjectWEFFont()->titleSmall();
  return std::make_shared<TKVDManeuverCalloutModel>(std::move(step),
                                                    TKVDManeuverCalloutModelOptions{
                                                        .labels = std::move(labels),
                                                        .icon = std::move(icon),
                                                        .labelColor = std::move(labelColor),
                                                        .titleFont = font,
                                                        .labelFont = font,
                                                        .shadowMetrics = std::move(shadowMetrics),
                                                        .isVisibleWithEmptyLabel = isVisibleWithEmptyLabel,
                                                        .rank = rank,
                                                    },
                                                    std::move(backgroundColor), veType);
}

TKVDManeuverCalloutModel::Ptr TKVDManeuverCalloutModel::modelWithLabel(
    TKVDStep::Ptr step, std::optional<std::string> label, UIImage icon, UIColor backgroundColor, UIColor labelColor,
    std::optional<std::vector<TKVDCalloutShadowMetrics>> shadowMetrics, bool isVisibleWithEmptyLabel, int16_t rank,
    int32_t veType) {
  std::optional<std::vector<std::string>> labels;
  if (label) labels = std::vector{std::move(*label)};
  return modelWithLabels(std::move(step), std::move(labels), std::move(icon), std::move(backgroundColor),
                         std::move(labelColor), std::move(shadowMetrics), isVisibleWithEmptyLabel, rank, veType);
}

TKVDManeuverCalloutModel::Ptr TKVDManeuverCalloutModel::modelWithAttributedLabel(
    TKVDStep::Ptr step, NSAttributedString attributedLabel, UIImage icon, UIColor backgroundColor,
    std::optional<std::vector<TKVDCalloutShadowMetrics>> shadowMetrics, bool isVisibleWithEmptyLabel, int16_t rank,
    int32_t veType) {
  const UIFont font = TKVx_InjectWEFFont()->titleSmall();
  return std::make_shared<TKVDManeuverCalloutModel>(std::move(step),
                                                    TKVDManeuverCalloutModelOptions{
                                                        .attributedLabels = {std::move(attributedLabel)},
                                                        .icon = std::move(icon),
                                                        .titleFont = font,
                                                        .labelFont = font,
                                                        .shadowMetrics = std::move(shadowMetrics),
                                                        .isVisibleWithEmptyLabel = isVisibleWithEmptyLabel,
                                                        .rank = rank,
                                                    },
                                                    std::move(backgroundColor), veType);
}

TKVDManeuverCalloutModel::Ptr TKVDManeuverCalloutModelForWalkingStyle(const TKVDStep::Ptr& step, bool navKV8Enabled) {
  const auto label = step->cueMap().calloutManeuverStringWithIndirectFormatString(
      TKVDLocalizedString(directions_strings::kDaCueToward));
  const UIImage icon = TKVDManeuverImageForStep(*step, TKVDManeuverUtilsImageType::kDark,
                                                TKVDManeuverUtilsImageSize::kRegular, navKV8Enabled);
  return BlackOnWhite(step, label.value_or(""), icon, kUsualRank, TKVx_kDRUXTypeForLoggingNone, navKV8Enabled);
}

TKVDManeuverCalloutModel::Ptr TKVDManeuverCalloutModelForTransitEntranceExit(const TKVDStep::Ptr& step) {
  const TKVDStepCue::Ptr entrance = step->transitEntranceName();
  const TKVDStepCue::Ptr cue = entrance ? entrance : step->transitExitName();
  if (!cue) {
    TKVReportErrorInternal("Can't create transit callout without an entrance or exit name.");
    return nullptr;
  }
  // A blank icon gives the bubble its height.
  static const UIImage spacer = CGContext({1, 18}).makeImage();
  const std::string format = TKVDLocalizedString(entrance ? directions_strings::kTransitEnterViaFormat
                                                          : directions_strings::kTransitExitViaFormat);
  return BlackOnWhite(step, foundation::Format(format, cue->name), spacer, kTopRank,
                      entrance ? kTransitEntranceVEType : kTransitExitVEType, /*navKV8Enabled=*/false);
}
