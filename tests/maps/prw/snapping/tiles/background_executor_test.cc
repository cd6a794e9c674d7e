#include "maps/prw/snapping/tiles/background_executor.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace maps_prw_snapping {
namespace {

// Tiles ask for work from their loading threads while the snapping queue drains.
TEST(BackgroundExecutor, TakesTasksFromAnyThreadWhileItIsDrained) {
  BackgroundExecutor executor;
  int ran = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int j = 0; j < 100; ++j) executor.Schedule([&] { ++ran; });
    });
  }
  int drained = 0;
  while (drained < 400) drained += executor.ExecuteQueue();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(drained, 400);
  EXPECT_EQ(ran, 400);
}

}  // namespace
}  // namespace maps_prw_snapping
