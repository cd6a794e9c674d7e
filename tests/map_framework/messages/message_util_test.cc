#include "map_framework/messages/message_util.h"

#include <gmock/gmock.h>

#include "map_framework/messages/directions.pb.h"

namespace {

TEST(MessageUtil, FindsIconsAtEveryDepth) {
  TKVx_QELVDDirections directions;
  TKVx_QELVDTrip& trip = *directions.add_trip();
  trip.add_path()->add_step_group()->add_step()->add_step_cue()->mutable_icon()->set_id("shield");
  trip.mutable_dominant_notice()->mutable_transit_alert_details()->add_affected_lines()->mutable_icon()->set_id("line");
  directions.add_tab()->mutable_icon_override()->set_id("tab");
  directions.add_notice();

  std::vector<std::string> ids;
  for (const auto* icon : TKVSubmessagesFromMessage<TKVx_QELVDComponentIcon>(directions)) ids.push_back(icon->id());
  EXPECT_THAT(ids, testing::ElementsAre("shield", "line", "tab"));
}

TEST(MessageUtil, EqualityHeedsTypeAndPresence) {
  TKVx_QELVDDistance zero;
  zero.set_meters(0);
  EXPECT_TRUE(TKVMessagesAreEqual(zero, TKVx_QELVDDistance(zero)));
  EXPECT_FALSE(TKVMessagesAreEqual(zero, TKVx_QELVDDistance()));
  EXPECT_FALSE(TKVMessagesAreEqual(TKVx_QELVDDuration(), TKVx_QELVDDistance()));
}

}  // namespace
