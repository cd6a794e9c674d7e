#include "maps/prw/geometry/indoor_level_reference.h"

#include <gtest/gtest.h>

#include "proto/geometry/indoor_level_reference.pb.h"

namespace maps_prw_geometry {
namespace {

TEST(IndoorLevelReference, SurvivesItsMessageWithOutdoorsWinningOverALevel) {
  const struct {
    IndoorLevelReference level;
    IndoorLevelReference restored;
    size_t bytes;
    const char* text;
  } cases[] = {
      {{}, {}, 0, "{level=unknown}"},
      {{0xab00000001, false}, {0xab00000001, false}, 9, "{level=ab00000001}"},
      {{7, true}, {0, true}, 2, "{level=outdoors}"},
  };
  for (const auto& c : cases) {
    const IndoorLevelReferenceProto proto = ProtoFromIndoorLevelReference(c.level);
    EXPECT_EQ(c.level.ToString(), c.text);
    EXPECT_EQ(proto.ByteSizeLong(), c.bytes) << c.text;
    EXPECT_EQ(IndoorLevelReferenceFromProto(proto), c.restored) << c.text;
  }
}

TEST(IndoorLevelReference, ReadsTheValueOfOutdoorsNotItsPresence) {
  IndoorLevelReferenceProto proto;
  proto.set_outdoors(false);
  EXPECT_TRUE(IndoorLevelReferenceFromProto(proto).empty());
  proto.set_level_id(7);
  proto.set_outdoors(true);
  EXPECT_EQ(IndoorLevelReferenceFromProto(proto), (IndoorLevelReference{0, true}));
}

}  // namespace
}  // namespace maps_prw_geometry
