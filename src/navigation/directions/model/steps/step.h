#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/style/travel/distance_unit.h"
#include "kits/style/travel/travel_mode.h"
#include "map_framework/geometry/coordinate.h"
#include "map_framework/geometry/feature_id.h"
#include "navigation/directions/model/messages.h"
#include "navigation/directions/model/notices/notice.h"
#include "navigation/directions/model/route_types.h"
#include "navigation/directions/model/steps/guidance_event.h"
#include "navigation/directions/model/steps/lane_guide.h"
#include "navigation/directions/model/steps/speed_limit_change.h"
#include "navigation/directions/model/steps/step_cue.h"
#include "platform/foundation/value.h"
#include "platform/graphics/attributed_string.h"

class QELVDInspectionView;
class TKVDStepGroup;
class TKVx_QELVBuildingLevel;
class TKVx_QELVDStep;
class TKVx_QELVDStep_NavigationPopup;

/// The custom text attribute that marks a cue's name. Its value is the cue's index; see `TKVDStep::cueAt`.
inline constexpr char kTKVDCueAttribute[] = "Cue";

/// What a step takes from its place in the trip rather than from its own message.
struct TKVDStepPlacement {
  /// The maneuver's vertex in the trip's polyline, and where that is.
  int32_t pointIndex = 0;
  TKVCoordinate coordinate = kTKVCoordinateInvalid;
  /// Of the segments before and after that vertex, in degrees.
  double incomingBearing = 0;
  double outgoingBearing = 0;
  /// Counts the steps of a path.
  int32_t stepNumber = 0;
  int32_t distanceFromPrevStepMeters = 0;
  int32_t timeFromPrevStepSeconds = 0;
  XEJDistanceUnit distanceUnits = XEJDistanceUnit::kAutomatic;
  foundation::Value::Dictionary extensions = {};
};

/// What a step is made from.
struct TKVDStepValues : TKVDStepPlacement {
  XEJTravelMode travelMode = XEJTravelMode::kDriving;
  TKVDManeuverType maneuverType = TKVDManeuverType::kUnknown;
  TKVDTurnType turnType = TKVDTurnType::kUnknown;
  TKVDSide turnSide = TKVDSide::kNeither;
  TKVDDrivingSide drivingSide = TKVDDrivingSide::kUnknown;
  /// On an arrival, the side on which the destination lies.
  TKVDSide sideOfRoad = TKVDSide::kNeither;
  TKVDHeadingType headingType = TKVDHeadingType::kUnknown;
  /// Degrees driven around a roundabout, or -1.
  int32_t roundaboutTurnAngle = -1;

  std::string instructions;
  std::vector<TKVDStepCue::Ptr> cues;
  /// The road keeps its names all the way to the next step.
  bool namesValidForEntireStep = false;
  TKVFeatureID levelID;
  MessagePtr<TKVx_QELVBuildingLevel> buildingLevel;

  std::vector<TKVx_DirectionsNotice::Ptr> notices;
  std::vector<TKVDGuidanceEvent::Ptr> guidanceEvents;
  /// From left to right.
  std::vector<TKVDLaneGuide> laneGuides;
  std::vector<MessagePtr<TKVx_QELVDStep_NavigationPopup>> navigationPopups;
  /// In order of offset.
  std::vector<TKVx_SpeedLimitChange> speedLimitChanges;

  MessagePtr<QELVDInspectionView> inspectionViewProto;
  /// The server's id of the step, for logging.
  std::string ved;
  /// Null for a step that was not made from a message.
  MessagePtr<TKVx_QELVDStep> stepProto;
};

/// One maneuver of a route. Immutable but for its weak links, which are set while its trip is assembled.
class TKVDStep : public TKVDStepValues {
 public:
  using Ptr = std::shared_ptr<const TKVDStep>;

  /// The guidance events become this step's.
  static Ptr create(TKVDStepValues values) { return assemble(std::move(values)); }
  static Ptr createWithStepProto(const TKVx_QELVDStep& message, int32_t initialGuidanceIndex,
                                 TKVDStepPlacement placement);

  static Ptr syntheticDepartureStepWithText(std::string text);
  static Ptr syntheticDestinationStep();
  /// A step for leaving a vehicle, with one act event.
  static Ptr syntheticTransitGetOffStep(TKVDStepPlacement placement, int32_t guidanceIndex, std::string instructions);

  static std::string instructionsWithFerrowStepProto(const TKVx_QELVDStep& message);
  static std::vector<TKVDStepCue::Ptr> stepCuesWithFerrowStepProto(const TKVx_QELVDStep& message);
  static std::vector<TKVDGuidanceEvent::Ptr> guidanceEventsWithFerrowStepProto(const TKVx_QELVDStep& message,
                                                                               int32_t initialGuidanceIndex);
  static std::vector<TKVDLaneGuide> laneGuidesWithFerrowStepProto(const TKVx_QELVDStep& message);
  static std::vector<MessagePtr<TKVx_QELVDStep_NavigationPopup>> navigationPopupsWithFerrowStepProto(
      const TKVx_QELVDStep& message);

  /// Marks the first free occurrence of each cue's name. Longer names go first, and marks never overlap.
  static NSAttributedString findCuesInText(const std::string& text, const std::vector<TKVDStepCue::Ptr>& cues);

  /// The last step that is announced together with `step`, at most three further on.
  static Ptr lastStepInChain(Ptr step);

  /// The instructions, with the cues marked.
  const NSAttributedString& text() const { return text_; }
  /// Shows `text` without marks in place of the instructions, while the step is still being made.
  void setTextWithString(std::string text) { text_ = NSAttributedString(std::move(text)); }
  /// The cue that a byte of `text` is marked with, or null.
  TKVDStepCue::Ptr cueAt(size_t index) const;
  const TKVx_CueMap& cueMap() const { return cueMap_; }

  // Each is null when the step has no such cue.
  TKVDStepCue::Ptr exitNumber() const { return firstCue(StepCueType::kExitNumber); }
  TKVDStepCue::Ptr transitSignpost() const;
  TKVDStepCue::Ptr transitEntranceName() const { return firstCue(StepCueType::kTransitEntranceName); }
  TKVDStepCue::Ptr transitExitName() const { return firstCue(StepCueType::kTransitExitName); }

  /// The first act event, or null.
  TKVDGuidanceEvent::Ptr actEvent() const;

  std::optional<TKVx_SpeedLimitChange> speedLimitChangeAtEnd() const;
  /// The change in force that many metres after the maneuver.
  std::optional<TKVx_SpeedLimitChange> speedLimitChangeAtOffset(double meters) const;

  // The links stay within one path.
  Ptr nextStep() const { return nextStep_.lock(); }
  Ptr prevStep() const { return prevStep_.lock(); }
  std::shared_ptr<const TKVDStepGroup> parentStepGroup() const { return parentStepGroup_.lock(); }
  void setNextStep(const Ptr& step) const { nextStep_ = step; }
  void setPrevStep(const Ptr& step) const { prevStep_ = step; }
  void setParentStepGroup(const std::shared_ptr<const TKVDStepGroup>& group) const { parentStepGroup_ = group; }

  std::string stringValue() const;
  std::string description() const;

 private:
  friend class foundation::ArchiveAccess;

  explicit TKVDStep(TKVDStepValues values = {});
  static std::shared_ptr<TKVDStep> assemble(TKVDStepValues values);
  TKVDStepCue::Ptr firstCue(StepCueType type) const;
  void fields(foundation::Archive& archive);
  void archiveLevel(foundation::Archive& archive);

  TKVx_CueMap cueMap_;
  NSAttributedString text_;
  mutable std::weak_ptr<const TKVDStep> nextStep_;
  mutable std::weak_ptr<const TKVDStep> prevStep_;
  mutable std::weak_ptr<const TKVDStepGroup> parentStepGroup_;
};
