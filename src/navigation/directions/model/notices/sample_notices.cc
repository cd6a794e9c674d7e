#include "navigation/directions/model/notices/sample_notices.h"

#include "map_framework/messages/notice.pb.h"

namespace {

using Notice = TKVx_DirectionsNotice;
using enum TKVDNoticeSeverity;

Notice::Ptr NavigationNotice(const std::string& number, TKVDNoticeSeverity severity, TKVDNoticeType type) {
  return Notice::create({"Test headline " + number, "Test external summary " + number,
                         "Test external details " + number, severity, type, TKVDSide::kRight});
}

Notice::Ptr CrisisNotice(const std::string& headline, bool withLink) {
  TKVx_QELVDNotice message;
  message.set_severity(TKVx_QELVDNotice::ALERT);
  message.set_type(TKVx_QELVDNotice::CRISIS);
  message.set_headline(headline);
  message.set_external_summary("Test summary");
  if (withLink) {
    message.mutable_link()->set_anchor_text("Text link anchor text");
    message.mutable_link()->set_url("https://example.com/crisis");
  }
  return Notice::create(Notice::withProto(message, nullptr, XEJTravelMode::kDriving));
}

}  // namespace

std::vector<Notice::Ptr> FakeTransitNotices() {
  return {
      Notice::create({"The lifts at Harbour Station are out of service until further notice",
                      "There is no step-free access to the northbound platforms",
                      "Stay on to Market Square and take the replacement bus, which leaves every ten minutes.",
                      kInformation, TKVDNoticeType::kUnspecified, TKVDSide::kNeither}),
      Notice::create({"No trains run between Market Square and the airport this weekend",
                      "The line is closed while the signals are replaced",
                      "Tickets are accepted on local buses. Allow an extra forty minutes for your journey.", kAlert,
                      TKVDNoticeType::kUnspecified, TKVDSide::kNeither}),
  };
}

std::vector<Notice::Ptr> FakeNavigationNotices() {
  return {NavigationNotice("1", kWarning, TKVDNoticeType::kSeasonalClosure),
          NavigationNotice("2", kAlert, TKVDNoticeType::kPartialToll),
          NavigationNotice("3", kInformation, TKVDNoticeType::kDestinationSide)};
}

std::vector<Notice::Ptr> FakeCrisisNotices() {
  return {CrisisNotice("Crisis with URL Link", true), CrisisNotice("Crisis without URL Link", false)};
}
