#include "navigation/directions/model/notices/notice.h"

#include <absl/strings/str_format.h>

#include "kits/style/renderable/renderable_component.h"
#include "kits/style/text/separators.h"
#include "map_framework/messages/notice.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/value_semantics.h"
#include "platform/foundation/unicode.h"
#include "util/saturating_cast.h"

namespace {

constexpr uint64_t kHashMultiplier = 42;

int32_t AddMeters(int32_t a, int32_t b) { return util::SaturatingCast<int32_t>(static_cast<double>(a) + b); }

int Rank(TKVDNoticeSeverity severity) {
  switch (severity) {
    case TKVDNoticeSeverity::kCritical:
      return 3;
    case TKVDNoticeSeverity::kAlert:
      return 2;
    case TKVDNoticeSeverity::kWarning:
      return 1;
    default:
      return 0;
  }
}

int Rank(const TKVx_DirectionsNotice::Ptr& notice) { return notice ? Rank(notice->severity) : -1; }

}  // namespace

TKVx_DirectionsNoticeJamStretch TKVx_DirectionsNoticeJamStretch::jamStretchAdjustedForOffsetMeters(
    int32_t meters) const {
  return {AddMeters(offsetMeters, meters), lengthMeters};
}

std::string TKVx_DirectionsNoticeJamStretch::description() const {
  return absl::StrFormat("TKVx_DirectionsNoticeJamStretch %p: from %d to %d", this, offsetMeters,
                         AddMeters(offsetMeters, lengthMeters));
}

uint64_t TKVx_DirectionsNoticeJamStretch::hash() const {
  return FoldHash(lengthMeters, kHashMultiplier, {offsetMeters});
}

void TKVx_DirectionsNoticeJamStretch::fields(foundation::Archive& archive) {
  archive("offsetMeters", offsetMeters);
  archive("lengthMeters", lengthMeters);
}

void TKVDirectionsNoticeAttribution::fields(foundation::Archive& archive) { archive("provider", provider); }

TKVx_DirectionsNotice TKVx_DirectionsNotice::warningNoticeWithString(std::string text) {
  return {.headline = std::move(text), .severity = TKVDNoticeSeverity::kWarning, .sideOfRoad = TKVDSide::kNeither};
}

TKVx_DirectionsNotice TKVx_DirectionsNotice::licensePlateNoticeWithString(std::string text, Icon calloutIcon) {
  TKVx_DirectionsNotice notice = warningNoticeWithString(std::move(text));
  notice.type = TKVDNoticeType::kLicensePlateRestriction;
  notice.calloutIcon = std::move(calloutIcon);
  return notice;
}

NSAttributedString TKVx_DirectionsNotice::stringFromRenderableComponentArray(const RenderableComponents& components,
                                                                             bool useBulletSeparator) {
  NSAttributedString result;
  RenderableClassType previous = RenderableClassType::kBase;
  for (const auto& component : components) {
    const RenderableClassType kind = component->classType();
    if (kind == RenderableClassType::kPossibleLineBreak) {
      result.append(useBulletSeparator ? TKVx_kXEJBulletSeparator : "\n");
    } else if (kind == RenderableClassType::kText) {
      if (previous == RenderableClassType::kText) result.append(" ");
      const auto& text = static_cast<const TKVx_XEJCRenderableComponentText&>(*component);
      result.append(text.text(), {.foregroundColor = text.textColor(), .backgroundColor = text.backgroundColor()});
    }
    previous = kind;
  }
  return result;
}

std::string TKVx_DirectionsNotice::externalDescription() const {
  if (externalSummary.empty() || foundation::EqualsIgnoringCase(externalSummary, headline)) return externalDetails;
  return externalDetails.empty() ? externalSummary : externalSummary + TKVx_kXEJMiddleDotSeparator + externalDetails;
}

void TKVx_DirectionsNotice::adjustJamStretchForOffsetMeters(int32_t meters) {
  if (jamStretch) jamStretch = jamStretch->jamStretchAdjustedForOffsetMeters(meters);
}

void TKVx_DirectionsNotice::adjustRouteFixtureForOffsetMeters(int32_t meters) {
  routeFixtureMetersAhead = AddMeters(routeFixtureMetersAhead, meters);
}

uint64_t TKVx_DirectionsNotice::hash() const {
  return FoldHash(static_cast<uint32_t>(severity), kHashMultiplier,
                  {noticeID, HashOfText(headline), HashOfText(externalSummary), HashOfText(externalDetails)});
}

bool TKVx_DirectionsNotice::operator==(const TKVx_DirectionsNotice& other) const {
  return severity == other.severity && noticeID == other.noticeID && headline == other.headline &&
         externalSummary == other.externalSummary && externalDetails == other.externalDetails;
}

void TKVx_DirectionsNotice::fields(foundation::Archive& archive) {
  archive("headline", headline);
  archive("externalSummary", externalSummary);
  archive("externalDetails", externalDetails);
  archive("severity", severity);
  archive("type", type);
  archive("sideOfRoad", sideOfRoad);
  archive("incidentType", incidentType);
  archive("travelMode", travelMode);
  archive("noticeID", noticeID);
  archive("isResponseLevel", isResponseLevel);
  archive("urlString", urlString);
  archive("anchorText", anchorText);
  archive("attribution", attribution);
  archive("startTime", startTime);
  archive("endTime", endTime);
  archive("calloutIcon", calloutIcon);
  archive("calloutIconLarge", calloutIconLarge);
  archive("cardIcon", cardIcon);
  archive("calloutTextStyle", calloutTextStyle);
  archive("calloutBodyStyle", calloutBodyStyle);
  archive("delay", delay);
  archive("jamStretch", jamStretch);
  archive("distanceAheadMeters", distanceAheadMeters);
  archive("distanceAheadString", distanceAheadString);
  archive("incidentIDArray", incidentIDArray);
  archive("incidentID", incidentID);
  archive("ageSeconds", ageSeconds);
  archive("ageString", ageString);
  archive("lastUpdatedSeconds", lastUpdatedSeconds);
  archive("lastUpdatedString", lastUpdatedString);
  archive("userReportsSolicitMoreVotes", userReportsSolicitMoreVotes);
  archive("userReportsConfirmCount", userReportsConfirmCount);
  archive("userReportsDenyCount", userReportsDenyCount);
  archive("onRouteProblemText", onRouteProblemText);
  archive("routeFixtureMetersAhead", routeFixtureMetersAhead);
  archive("routeFixtureIconStyle", routeFixtureIconStyle);
  archive("affectedLinesString", affectedLinesString);
  archive("crisisDetails", crisisDetails);
  archive("placeBusyness", placeBusyness);
  archive("placeTimezoneOffsetMins", placeTimezoneOffsetMins);
  archive("veType", veType);
  archive("ei", ei);
  archive("ved", ved);
  ArchiveObjects(archive, "affectedLinesRenderables", affectedLinesRenderables);
  ArchiveObjects(archive, "kMainTitleArray", mainTitleArray);
  ArchiveObjects(archive, "kShortTitleArray", shortTitleArray);
  ArchiveObjects(archive, "kSubtitleArray", subtitleArray);
  ArchiveObjects(archive, "kShortSubtitleArray", shortSubtitleArray);
}

bool TKVx_XEJDNoticeSeverityGreaterThan(TKVDNoticeSeverity a, TKVDNoticeSeverity b) { return Rank(a) > Rank(b); }

std::strong_ordering TKVx_XEJDNoticeCompareSeverity(const TKVx_DirectionsNotice::Ptr& a,
                                                    const TKVx_DirectionsNotice::Ptr& b) {
  return Rank(a) <=> Rank(b);
}

TKVx_DirectionsNotice::Ptr TKVx_XEJDNoticeWithHighestSeverity(const TKVx_DirectionsNotice::Ptr& a,
                                                              const TKVx_DirectionsNotice::Ptr& b) {
  return Rank(a) < Rank(b) ? b : a;
}

TKVx_DirectionsNotice::Ptr TKVx_XEJDNoticeMostSevereNoticeFromArray(
    const std::vector<TKVx_DirectionsNotice::Ptr>& notices) {
  TKVx_DirectionsNotice::Ptr worst;
  for (const auto& notice : notices) worst = TKVx_XEJDNoticeWithHighestSeverity(worst, notice);
  return worst;
}
