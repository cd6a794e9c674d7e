#include "navigation/location/tracks/integrator_result_event.h"

#include <gtest/gtest.h>

#include "maps/prw/snapping/integrators/integrator_result.h"

TEST(IntegratorResultEvent, WritesOnlyWhatIsKnown) {
  maps_prw_snapping::LocationIntegratorResult result;
  result.position_standard_deviation = 4;
  result.bearing = 90;
  result.bearing_standard_deviation = 2;
  result.on_road = true;
  EXPECT_EQ(TKVDLocationIntegratorResultEvent::generateXML(result, 7),
            R"(<event time="7"><expected-location lat="0.000000" lng="0.000000" accuracy="4.000000" tileVer="0" )"
            R"( bearing="90.000000" bearingAcc="2.000000" onRoad="true"/></event>)"
            "\n");
}
