#include "navigation/directions/model/steps/step_group.h"

#include "kits/style/renderable/renderable_component.h"
#include "map_framework/messages/trip.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/message_accessors.h"

using foundation::Value;

namespace {

constexpr char kTransitKey[] = "kTransitKey";
constexpr char kTransitVehicleGroupKey[] = "kTransitVehicleGroupKey";
constexpr char kDockedBikesharingKey[] = "kDockedBikesharingDetails";
constexpr char kDocklessBikesharingKey[] = "kBikesharingDetails";
constexpr char kOnlineTaxiKey[] = "kOnlineTaxiDetails";
constexpr char kOfflineTaxiKey[] = "kOfflineTaxiDetails";

std::vector<std::shared_ptr<TKVx_IconResource>> TransitIcons(const TKVx_QELVDSummary& summary,
                                                             const TKVx_IconDictionary& dictionary) {
  std::vector<std::shared_ptr<TKVx_IconResource>> icons;
  for (const auto& renderable : summary.renderable()) {
    if (renderable.icon().type() != TKVx_QELVDComponentIcon::TRANSIT) continue;
    for (const IconUIContext context : {IconUIContext::kDefault, IconUIContext::kDark}) {
      if (auto icon = dictionary.iconResourceForIconID(renderable.icon().id(), TKVx_kIconTypeTransitRegular, context))
        icons.push_back(std::move(icon));
    }
  }
  return icons;
}

TKVx_StepGroupSummary Summarize(const TKVx_QELVDSummary& message, XEJTravelMode mode, XEJDistanceUnit routeDistanceUnit,
                                const TKVx_IconDictionary* dictionary) {
  TKVx_StepGroupSummary summary{.instruction = message.text()};
  if (dictionary) summary.icons = TransitIcons(message, *dictionary);
  if (message.has_distance()) {
    summary.distanceMeters = tkv_distanceMeters(message);
    summary.distanceUnit = tkv_distanceUnitWithDefault(message, routeDistanceUnit);
  }
  if (mode == XEJTravelMode::kWalking) {
    const TKVx_QELVDDuration& duration = message.nominal_duration();
    summary.durationSeconds = duration.has_rounded_seconds() ? duration.rounded_seconds() : duration.seconds();
  } else {
    summary.durationSeconds = message.driving().duration_with_traffic().seconds();
    summary.delayCategory = TKVx_DelayCategoryFromQELVDDelayCategory(message.driving().delay_category());
  }
  summary.renderables = TKVx_XEJCRenderableComponent::renderableComponentsFromProtos(message.renderable(), dictionary,
                                                                                     TKVx_kIconTypeTransitRegular);
  return summary;
}

}  // namespace

void TKVx_StepGroupSummary::fields(foundation::Archive& archive) {
  archive("instruction", instruction);
  archive("durationSeconds", durationSeconds);
  archive("distanceMeters", distanceMeters);
  archive("distanceUnit", distanceUnit);
  archive("delayCategory", delayCategory);
  archive("trafficData", trafficData);
  ArchiveObjects(archive, "icons", icons);
  ArchiveObjects(archive, "renderables", renderables);
}

TKVDStepGroup::Ptr TKVDStepGroup::createWithProto(const TKVx_QELVDStepGroup& message, size_t index,
                                                  XEJDistanceUnit routeDistanceUnit,
                                                  const TKVx_IconDictionary* iconDictionary) {
  const TKVx_QELVDSummary& summary = message.summary();
  const XEJTravelMode mode = summary.has_travel_mode() ? tkv_travelMode(summary) : XEJTravelMode::kInvalid;
  TKVDStepGroupValues values{
      .index = index,
      .travelMode = mode,
      .notices = TKVx_DirectionsNotice::noticesWithNoticeProtos(summary.notice(), nullptr, mode),
      .preferredTransitRouteStartSpecifier = message.preferred_transit_route_start_specifier(),
      .ved = message.ved(),
  };
  if (mode == XEJTravelMode::kDriving || mode == XEJTravelMode::kWalking) {
    values.stepGroupSummary = Summarize(summary, mode, routeDistanceUnit, iconDictionary);
  }
  return create(std::move(values));
}

Value TKVDStepGroup::transit() const { return extension(kTransitKey); }
Value TKVDStepGroup::transitVehicleGroup() const { return extension(kTransitVehicleGroupKey); }
Value TKVDStepGroup::dockedBikesharingDetails() const { return extension(kDockedBikesharingKey); }
Value TKVDStepGroup::docklessBikesharingDetails() const { return extension(kDocklessBikesharingKey); }
Value TKVDStepGroup::onlineTaxiDetails() const { return extension(kOnlineTaxiKey); }
Value TKVDStepGroup::offlineTaxiDetails() const { return extension(kOfflineTaxiKey); }

TKVDStepGroup::Ptr TKVDStepGroup::stepGroupWithTransit(Value transit, Value transitVehicleGroup) const {
  return withExtension(kTransitKey, std::move(transit))
      ->withExtension(kTransitVehicleGroupKey, std::move(transitVehicleGroup));
}

TKVDStepGroup::Ptr TKVDStepGroup::stepGroupWithDockedBikesharingDetails(Value details) const {
  return withExtension(kDockedBikesharingKey, std::move(details));
}

TKVDStepGroup::Ptr TKVDStepGroup::stepGroupWithDocklessBikesharingDetails(Value details) const {
  return withExtension(kDocklessBikesharingKey, std::move(details));
}

TKVDStepGroup::Ptr TKVDStepGroup::stepGroupWithOnlineTaxiDetails(Value details) const {
  return withExtension(kOnlineTaxiKey, std::move(details));
}

TKVDStepGroup::Ptr TKVDStepGroup::stepGroupWithOfflineTaxiDetails(Value details) const {
  return withExtension(kOfflineTaxiKey, std::move(details));
}

Value TKVDStepGroup::extension(std::string_view key) const {
  const auto entry = extensions.find(key);
  return entry == extensions.end() ? Value() : entry->second;
}

TKVDStepGroup::Ptr TKVDStepGroup::withExtension(const std::string& key, Value value) const {
  TKVDStepGroupValues values = *this;
  values.extensions.erase(key);
  if (!value.isNull()) values.extensions.emplace(key, std::move(value));
  return create(std::move(values));
}

void TKVDStepGroup::fields(foundation::Archive& archive) {
  archive("index", index);
  archive("travelMode", travelMode);
  archive("stepGroupSummary", stepGroupSummary);
  archive("extensions", extensions);
  archive("preferredTransitRouteStartSpecifier", preferredTransitRouteStartSpecifier);
  archive("ved", ved);
  archive("nextStepGroup", nextStepGroup_);
  archive("prevStepGroup", prevStepGroup_);
  archive("firstStep", firstStep_);
  archive("lastStep", lastStep_);
  ArchiveObjects(archive, "notices", notices);
}
