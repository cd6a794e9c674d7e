#pragma once

#include <optional>
#include <string>
#include <vector>

#include "map_framework/services/logging_types.h"
#include "navigation/directions/model/steps/step.h"
#include "navigation/map/callouts/bubble.h"

/// What a maneuver's callout shows. Whatever is left unset has a default.
struct TKVDManeuverCalloutModelOptions {
  /// The title is not drawn.
  std::string title = {};
  /// By default the name of the road or exit.
  std::optional<std::vector<std::string>> labels = {};
  /// These win over the labels.
  std::vector<NSAttributedString> attributedLabels = {};
  /// By default the maneuver's picture. It and the labels are then white.
  UIImage icon = {};
  UIColor titleColor = {};
  UIColor labelColor = {};
  UIFont titleFont = {};
  UIFont labelFont = {};
  std::optional<std::vector<TKVDCalloutShadowMetrics>> shadowMetrics = {};
  bool isVisibleWithEmptyLabel = false;
  int16_t rank = 0;
};

/// The callout at one step of a route.
class TKVDManeuverCalloutModel final : public TKVCalloutModel {
 public:
  using Ptr = std::shared_ptr<const TKVDManeuverCalloutModel>;

  /// Keeps every value as given: an unset icon, colour, font or label stays unset and a rank of 0 stays 0.
  TKVDManeuverCalloutModel(TKVDStep::Ptr step, TKVDManeuverCalloutModelOptions content, UIColor backgroundColor,
                           int32_t veType);
  /// The maneuver's white picture and label in the small title font, at the given rank, without shadows.
  TKVDManeuverCalloutModel(TKVDStep::Ptr step, int16_t rank, UIColor backgroundColor, bool navKV8Enabled,
                           int32_t veType);
  /// As above, placed before all others.
  TKVDManeuverCalloutModel(TKVDStep::Ptr step, UIColor backgroundColor, bool navKV8Enabled, int32_t veType);
  /// As above, with what the options set in place of the defaults; a rank of 0 places it with the usual callouts.
  TKVDManeuverCalloutModel(TKVDStep::Ptr step, UIColor backgroundColor, bool navKV8Enabled, int32_t veType,
                           TKVDManeuverCalloutModelOptions options);
  /// White on blue, and placed before all others.
  TKVDManeuverCalloutModel(TKVDStep::Ptr step, bool nightMode, bool navKV8Enabled, int32_t veType);

  // Untitled callouts of the given content, in the small title font.
  static Ptr modelWithLabels(TKVDStep::Ptr step, std::optional<std::vector<std::string>> labels, UIImage icon,
                             UIColor backgroundColor, UIColor labelColor,
                             std::optional<std::vector<TKVDCalloutShadowMetrics>> shadowMetrics,
                             bool isVisibleWithEmptyLabel, int16_t rank, int32_t veType);
  /// Without a label there are no lines.
  static Ptr modelWithLabel(TKVDStep::Ptr step, std::optional<std::string> label, UIImage icon, UIColor backgroundColor,
                            UIColor labelColor, std::optional<std::vector<TKVDCalloutShadowMetrics>> shadowMetrics,
                            bool isVisibleWithEmptyLabel, int16_t rank, int32_t veType);
  /// The line keeps its own colours.
  static Ptr modelWithAttributedLabel(TKVDStep::Ptr step, NSAttributedString attributedLabel, UIImage icon,
                                      UIColor backgroundColor,
                                      std::optional<std::vector<TKVDCalloutShadowMetrics>> shadowMetrics,
                                      bool isVisibleWithEmptyLabel, int16_t rank, int32_t veType);

  const TKVDStep::Ptr& navStep() const { return step_; }
  const UIColor& backgroundColor() const { return backgroundColor_; }
  /// With the defaults filled in.
  const TKVDManeuverCalloutModelOptions& content() const { return content_; }
  int16_t rank() const override { return content_.rank; }
  int32_t veType() const { return veType_; }

  /// The server's ids, for logging.
  std::string ei;
  std::string ved;

 private:
  TKVDStep::Ptr step_;
  UIColor backgroundColor_;
  int32_t veType_;
  TKVDManeuverCalloutModelOptions content_;
};

TKVDManeuverCalloutModel::Ptr TKVDManeuverCalloutModelForWalkingStyle(const TKVDStep::Ptr& step, bool navKV8Enabled);
/// Null, and an internal error, for a step that names neither an entrance nor an exit.
TKVDManeuverCalloutModel::Ptr TKVDManeuverCalloutModelForTransitEntranceExit(const TKVDStep::Ptr& step);
