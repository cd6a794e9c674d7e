#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "util/check.h"
#include "util/embedded_resources.h"
#include "util/listener_set.h"
#include "util/lru_cache.h"
#include "util/saturating_cast.h"
#include "util/set/disjoint_set_forest.h"
#include "util/signal.h"

namespace util {
namespace {

using ::testing::ElementsAre;

TEST(SaturatingCast, IsDefinedForEveryValue) {
  EXPECT_EQ(SaturatingCast<int>(-2.9), -2);
  EXPECT_EQ(SaturatingCast<int>(NAN), 0);
  EXPECT_EQ(SaturatingCast<int>(2147483648.0f), INT32_MAX);
  EXPECT_EQ(SaturatingCast<int64_t>(-INFINITY), INT64_MIN);
  EXPECT_EQ(SaturatingCast<int64_t>(0x1p63), INT64_MAX);
  EXPECT_EQ(SaturatingCast<uint8_t>(-1), 0);
  EXPECT_EQ(SaturatingCast<int>(UINT64_MAX), INT32_MAX);
}

TEST(Logging, ReachesTheSinkAndAFailedCheckIsFatal) {
  std::vector<std::string> lines;
  LogSink previous = SetLogSink([&](const LogEntry& entry) { lines.emplace_back(entry.text); });
  VORBEL_LOG(kWarning) << "tile " << 7;
  VORBEL_CHECK(lines.size() == 1) << "not logged";
  SetLogSink(previous);
  EXPECT_THAT(lines, ElementsAre("tile 7"));
  EXPECT_DEATH(VORBEL_CHECK(lines.empty()) << "left over", "Check failed: lines.empty\\(\\) left over");
}

TEST(ListenerSet, HoldsWeaklyAndSurvivesBeingDestroyedByAListener) {
  using Listener = std::function<void()>;
  auto set = std::make_unique<ListenerSet<Listener>>();
  std::string calls;
  auto first = std::make_shared<Listener>([&] { calls += 'a', set.reset(); });
  auto second = std::make_shared<Listener>([&] { calls += 'b'; });
  set->add(first);
  set->add(std::make_shared<Listener>([&] { calls += 'x'; }));
  EXPECT_TRUE(set->add(second));
  EXPECT_FALSE(set->add(second));
  set->notify(&Listener::operator());
  EXPECT_EQ(calls, "ab");
}

TEST(Signal, AnEndedObservationIsNotCalledEvenInTheSameRound) {
  Signal<int> signal;
  std::vector<int> seen;
  Observation second;
  const Observation first = signal.observe([&](int value) {
    if (value == 2) second.reset();
  });
  second = signal.observe([&](int value) { seen.push_back(value); });
  for (int value : {1, 2, 3}) signal.emit(value);
  EXPECT_THAT(seen, ElementsAre(1));
}

TEST(LruCache, ForgetsTheEntryUsedLongestAgo) {
  LruCache<std::string, int> cache(2);
  cache.Insert("a", 1);
  cache.Insert("b", 2);
  cache.Find("a");
  cache.Insert("c", 3);
  cache.Insert("c", 4);
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(*cache.Find("a"), 1);
  EXPECT_EQ(*cache.Find("c"), 4);
}

TEST(DisjointSetForest, JoinsSetsUnderTheRootOfTheHigherRank) {
  DisjointSetForest<std::string> forest;
  EXPECT_EQ(forest.FindSet("a"), "") << "not a member";
  forest.MakeSet("a");
  forest.MakeSet("a");
  forest.Union("b", "c");
  EXPECT_EQ(forest.num_sets(), 2);
  EXPECT_EQ(forest.FindSet("c"), "b") << "on equal ranks the first root stays";
  forest.Union("a", "c");
  EXPECT_EQ(forest.FindSet("a"), "b") << "the single a goes under the pair";
  forest.Union("d", "e");
  forest.Union("e", "f");
  forest.Union("a", "f");
  EXPECT_EQ(forest.num_sets(), 1);
  EXPECT_EQ(forest.FindSet("f"), "b");
  EXPECT_EQ(forest.FindSet("e"), "b");
}

TEST(EmbeddedResources, AreFoundByTheirWholePathOnly) {
  for (const Resource& resource : AllResources()) {
    EXPECT_EQ(FindResource(resource.path), resource.bytes);
    EXPECT_FALSE(FindResource(resource.path.substr(0, resource.path.size() - 1)));
  }
  EXPECT_FALSE(FindResource(""));
}

TEST(EmbeddedResources, AddedOnesAreFoundBesideTheBuiltInOnesAndTakeTheirPathsPlace) {
  static constexpr Resource kAdded[] = {
      {"zz-added/b.txt", "first"}, {"zz-added/a.txt", "a"}, {"zz-added/b.txt", "last"}};
  static const Resource kReplacement[] = {{BuiltInResources().front().path, "replaced"}};
  const std::string_view builtInBytes = BuiltInResources().front().bytes;
  AddResources(kAdded);
  AddResources(kReplacement);
  const auto added = ResourcesWithPrefix("zz-added/");
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].path, "zz-added/a.txt");
  EXPECT_EQ(added[1].bytes, "last") << "the last given of a path";
  EXPECT_EQ(FindResource(kReplacement[0].path), "replaced");
  EXPECT_EQ(BuiltInResources().front().bytes, builtInBytes);
  EXPECT_EQ(AllResources().size(), BuiltInResources().size() + 2);
  EXPECT_TRUE(std::ranges::is_sorted(AllResources(), {}, &Resource::path));
}

}  // namespace
}  // namespace util
