#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <protozero/pbf_writer.hpp>

#include "local_service/maps/osm_reader.h"
#include "support/platform/test_platform.h"

namespace local_service {
namespace {

using testing::HasSubstr;

std::string Message(const std::function<void(protozero::pbf_writer&)>& fill) {
  std::string bytes;
  protozero::pbf_writer writer(bytes);
  fill(writer);
  return bytes;
}

/// One block of the binary format: its length, a header that names its kind and size, and the bytes unpacked.
std::string Block(const std::string& type, const std::string& data, bool typed = true) {
  const std::string blob = Message([&](auto& writer) { writer.add_bytes(1, data); });
  const std::string header = Message([&](auto& writer) {
    if (typed) writer.add_string(1, type);
    writer.add_int32(3, static_cast<int32_t>(blob.size()));
  });
  std::string length;
  for (int shift = 24; shift >= 0; shift -= 8) length.push_back(static_cast<char>(header.size() >> shift));
  return length + header + blob;
}

struct Nodes {
  std::vector<int64_t> ids, lats, lons;
  int32_t granularity = 100;
  std::string roadKey = "highway";
};

/// The file's header, then one block with two roads' nodes and one road through them.
std::string Pbf(const Nodes& nodes, bool typed = true) {
  const std::string header = Message([](auto& writer) {
    writer.add_string(4, "OsmSchema-V0.6");
    writer.add_string(4, "DenseNodes");
  });
  const std::string data = Message([&](auto& block) {
    block.add_message(1, Message([&](auto& strings) {
                        for (const std::string& text : {std::string(), nodes.roadKey, std::string("primary")})
                          strings.add_bytes(1, text);
                      }));
    block.add_message(2, Message([&](auto& group) {
                        group.add_message(2, Message([&](auto& dense) {
                                            dense.add_packed_sint64(1, nodes.ids.begin(), nodes.ids.end());
                                            dense.add_packed_sint64(8, nodes.lats.begin(), nodes.lats.end());
                                            dense.add_packed_sint64(9, nodes.lons.begin(), nodes.lons.end());
                                          }));
                      }));
    block.add_message(2, Message([](auto& group) {
                        group.add_message(3, Message([](auto& way) {
                                            way.add_int64(1, 7);
                                            const std::vector<uint32_t> keys = {1}, values = {2};
                                            way.add_packed_uint32(2, keys.begin(), keys.end());
                                            way.add_packed_uint32(3, values.begin(), values.end());
                                            const std::vector<int64_t> refs = {1, 1};
                                            way.add_packed_sint64(8, refs.begin(), refs.end());
                                          }));
                      }));
    block.add_int32(17, nodes.granularity);
  });
  return Block("OSMHeader", header, typed) + Block("OSMData", data);
}

TEST(Extract, NumbersTheReaderCannotTakeAreRefusedBeforeItSeesThem) {
  const TemporaryFolder folder;
  const auto read = [&](const std::string& name, const std::string& content) {
    std::ofstream(folder.path() / name, std::ios::binary) << content;
    return ReadOsmFile(folder.path() / name);
  };
  const Nodes good{.ids = {1, 1}, .lats = {541'000'000, 1000}, .lons = {-31'000'000, 1000}};
  const auto map = read("good.osm.pbf", Pbf(good));
  ASSERT_TRUE(map.ok()) << map.status();
  EXPECT_EQ(map->ways.size(), 1u);
  EXPECT_EQ(map->nodes.size(), 2u);

  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
  const std::string node = R"(<osm version="0.6"><node id="1" lat="54.1" lon="-3.1"/>)";
  const struct {
    const char* name;
    std::string content;
    const char* reason;
  } kRefused[] = {
      {"far.osm", R"(<osm version="0.6"><node id="1" lat="1e300" lon="1"/></osm>)", "lat=\"1e300\", which is no"},
      {"bounds.osm", node + R"(<bounds minlat="-1e30" minlon="0" maxlat="1" maxlon="1"/></osm>)", "minlat=\"-1e30\""},
      {"trailing.osm", R"(<osm version="0.6"><node id="1" lat="1" lon="1e300x"/></osm>)", "lon=\"1e300x\""},
      {"untyped.osm.pbf", Pbf(good, /*typed=*/false), "block 0 does not say what it holds"},
      {"ids.osm.pbf", Pbf({.ids = {kLargest, 1}, .lats = {0, 0}, .lons = {0, 0}}), "block 1 holds numbers out of"},
      {"scaled.osm.pbf", Pbf({.ids = {1, 1}, .lats = {kLargest / 50, 0}, .lons = {0, 0}}), "numbers out of range"},
      {"granular.osm.pbf", Pbf({.ids = {1, 1}, .lats = {1, 0}, .lons = {kLargest / 2, 0}, .granularity = 3}),
       "numbers out of range"},
      {"named.osm.pbf", Pbf({.ids = {1, 1}, .lats = {0, 0}, .lons = {0, 0}, .roadKey = std::string("high\0way", 8)}),
       "block 1 holds a name with a zero byte"},
  };
  for (const auto& [name, content, reason] : kRefused) {
    const auto refused = read(name, content);
    EXPECT_THAT(refused.status().ToString(), HasSubstr(std::string(name) + ": not a readable")) << name;
    EXPECT_THAT(refused.status().ToString(), HasSubstr(reason)) << name;
  }
}

/// The most memory the process has held since `RestartPeakResidentBytes`.
int64_t PeakResidentBytesSinceRestart() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6)) << 10;
  }
  return 0;
}

void RestartPeakResidentBytes() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST(Extract, XmlIsReadNoFurtherThanTheReaderCanUse) {
  const TemporaryFolder folder;
  const std::string document = R"(<osm version="0.6"><node id="1" lat="54.1" lon="-3.1"/>
      <node id="2" lat="54.101" lon="-3.1"/><way id="1"><nd ref="1"/><nd ref="2"/><tag k="highway" v="primary"/>)";
  const auto write = [&](const std::string& name, const std::string& content, uintmax_t tail = 0) {
    std::ofstream(folder.path() / name, std::ios::binary) << content;
    // Sparse: no more than a few blocks on the disk.
    if (tail > 0) std::filesystem::resize_file(folder.path() / name, content.size() + tail);
    return folder.path() / name;
  };
  const std::string spaces(3 << 20, ' ');
  const auto spaced = ReadOsmFile(write("spaced.osm", spaces + document + "</way>" + spaces + "</osm>" + spaces));
  ASSERT_TRUE(spaced.ok()) << spaced.status();
  EXPECT_EQ(spaced->ways.size(), 1u);
  // What follows the document is passed over, not held.
  constexpr int64_t kTailBytes = int64_t{64} << 20;
  const auto trailing = write("trailing.osm", document + "</way></osm>" + std::string(kTailBytes, ' '));
  RestartPeakResidentBytes();
  const int64_t held = PeakResidentBytesSinceRestart();
  ASSERT_TRUE(ReadOsmFile(trailing).ok());
  EXPECT_LT(PeakResidentBytesSinceRestart() - held, kTailBytes / 2);

  const struct {
    const char* name;
    std::string content;
    uintmax_t tail;
    const char* reason;
  } kRefused[] = {
      {"long.osm", document + R"(<tag k="name" v=")" + std::string(3 << 20, 'x') + R"("/></way></osm>)", 0,
       "a tag or comment after line 2 runs on for more than 1 MiB"},
      {"remark.osm", document + "<!--" + std::string(3 << 20, 'x') + "--></way></osm>", 0, "runs on for more than"},
      // Past what the reader can take in one piece, were it read whole.
      {"tail.osm", document + "</way></osm>\n", uintmax_t{2} << 30,
       "XML parsing error at line 3, column 0: not well-formed (invalid token)"},
  };
  for (const auto& [name, content, tail, reason] : kRefused) {
    const auto refused = ReadOsmFile(write(name, content, tail));
    EXPECT_THAT(refused.status().ToString(), HasSubstr(std::string(name) + ": not a readable")) << name;
    EXPECT_THAT(refused.status().ToString(), HasSubstr(reason)) << name;
  }
  EXPECT_LT(PeakResidentBytes(), int64_t{512} << 20);
}

TEST(Extract, ARefusedOneLeavesNoFileOpen) {
  const TemporaryFolder folder;
  const auto file = folder.path() / "cut.osm.pbf";
  std::ofstream(file, std::ios::binary) << std::string(4, '\xFF') << std::string(262, 'x');
  const auto open_files = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto before = open_files();
  for (int i = 0; i < 20; ++i) {
    EXPECT_THAT(ReadOsmFile(file).status().ToString(), HasSubstr("invalid BlobHeader size"));
  }
  EXPECT_EQ(open_files(), before);
}

}  // namespace
}  // namespace local_service
