#pragma once

#include <cstdint>
#include <string>

#include "map_framework/geometry/coordinate.h"
#include "map_framework/geometry/rectangle2d.h"
#include "navigation/directions/model/notices/notice.h"
#include "platform/graphics/image.h"

class TKVx_PRWRenderOpInfo;
class TKVx_PRWTrafficIncidentDetails;
class TKVx_QELVDAttribution;
class TKVx_QELVDRestrictedZone;

/// The types 4 to 11 and 22 to 25 are valid too; nothing but their logging tells them apart.
enum class TKVDIncidentType : int32_t {
  kNone = 0,
  kRoadClosed = 1,
  kAccident = 2,
  kConstruction = 3,
  kJam = 16,
  kOther = 127
};

TKVDIncidentType TKVDIncidentTypeFromDirectionsNoticeIncidentType(TKVDNoticeIncidentType type);
TKVDIncidentType TKVDIncidentTypeFromServerType(int32_t type);
/// The element type under which an incident's card is logged. Each has two.
int32_t TKVx_VeTypeForIncidentType(TKVDIncidentType type, bool alternate);

/// A traffic incident or restricted zone as its card shows it. A missing text or URL is empty.
struct TKVDIncident {
  std::string title = {};
  std::string subtitle = {};
  std::string spokenText = {};
  /// When the works or the restriction apply.
  std::string schedule = {};
  std::string urlString = {};
  /// The caption of the button that reports a problem, and the text shown afterwards.
  std::string reportAProblem = {};
  std::string reportAProblemSent = {};
  TKVCoordinate coordinate = kTKVCoordinateInvalid;
  std::string poiIconURL = {};
  uint64_t incidentID = 0;
  UIImage cardIcon = {};
  std::string cardIconURL = {};
  /// There is nothing more to fetch.
  bool detailsResolved = false;
  /// Where the icon stands on the route.
  TKVCoordinate alongTheRouteCoordinate = kTKVCoordinateInvalid;
  /// The report comes from the partner service, which the URL opens.
  bool isFromRivo = false;
  std::string rivoAttributionURL = {};
  bool isCleared = false;

  // `copy` leaves out the rest.
  TKVDIncidentType type = TKVDIncidentType::kNone;
  TKVDNoticeType noticeType = TKVDNoticeType::kUnspecified;
  int32_t userReportsConfirmCount = 0;
  int32_t userReportsDenyCount = 0;
  /// The label of `urlString`.
  std::string urlContextString = {};
  std::string featureIdString = {};
  std::string lastUpdatedString = {};
  /// Not archived.
  tkvcore::model::Rectangle2D bounds = {};

  /// `iconDictionary` may be null.
  static TKVDIncident withNotice(const TKVx_QELVDNotice& message, const TKVx_IconDictionary* iconDictionary);
  static TKVDIncident withIncidentDetails(const TKVx_PRWTrafficIncidentDetails& details);
  /// From the little that a point of interest on the map knows.
  static TKVDIncident withPointOfInterest(const TKVx_PRWRenderOpInfo& renderOpInfo, TKVPoint2D location);
  static TKVDIncident withDirectionsNotice(const TKVx_DirectionsNotice& notice,
                                           const tkvcore::model::Rectangle2D& bounds, bool reportedIncident);
  static TKVDIncident withRestrictedZone(const TKVx_QELVDRestrictedZone& zone, UIImage cardIcon);
  void populateWithAttribution(const TKVx_QELVDAttribution& attribution);

  TKVDIncident copy() const;
  /// A `copy` that is cleared.
  TKVDIncident incidentByMarkingAsCleared() const;

  /// Drivers may confirm or deny it.
  bool isUserModerationEnabled() const { return userReportsConfirmCount != 0 || userReportsDenyCount != 0; }

  std::string description() const;
  uint64_t hash() const { return incidentID; }
  void fields(foundation::Archive& archive);
  bool operator==(const TKVDIncident& other) const { return incidentID == other.incidentID; }
};
