#include <atomic>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <zlib.h>

#include "platform/foundation/files.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/user_defaults.h"
#include "support/platform/test_platform.h"
#include "util/logging.h"

namespace foundation {
namespace {

using Defaults = PlatformTest;

TEST_F(Defaults, SurviveARestartWithoutTheirRegisteredValues) {
  const Value history = Value::Dictionary{{"tolls", Value::Array{1, 2.5, std::string("\0\xff", 2)}}};
  {
    const auto defaults = UserDefaults::standard();
    defaults->registerDefaults({{"audio", true}, {"speech", true}});
    defaults->set("audio", false);
    defaults->set("history", history);
    defaults->set("gone", 1);
    defaults->remove("gone");
    EXPECT_FALSE(defaults->boolForKey("audio"));
    EXPECT_TRUE(defaults->boolForKey("speech"));
  }
  platform.restart();
  const auto defaults = UserDefaults::standard();
  EXPECT_EQ(defaults->value("audio"), Value(false));
  EXPECT_EQ(defaults->value("history"), history);
  EXPECT_TRUE(defaults->value("gone").isNull());
  EXPECT_TRUE(defaults->value("speech").isNull());
}

TEST_F(Defaults, ReachTheFileUnaskedAndIgnoreADamagedOne) {
  const auto file = platform.storage() / "settings";
  const auto running = UserDefaults::create(file);
  running->set("count", 42);
  dispatch::RunUntilIdle();
  EXPECT_EQ(UserDefaults::create(file)->stringForKey("count"), "42");

  ASSERT_TRUE(WriteFileAtomically(file, ReadFile(file)->substr(0, 12)));
  EXPECT_EQ(UserDefaults::create(file)->integerForKey("count"), 0);

  // Far larger than any settings: damaged too, and never taken into memory.
  std::filesystem::resize_file(file, uint64_t{64} << 30);
  EXPECT_EQ(UserDefaults::create(file)->integerForKey("count"), 0);
}

TEST_F(Defaults, AreNeitherReadNorWrittenThroughALinkAndWhatStandsInTheFoldersPlaceIsNamed) {
  namespace fs = std::filesystem;
  std::vector<std::string> logged;
  const util::LogSink previous = util::SetLogSink([&](const util::LogEntry& entry) {
    if (entry.severity == util::LogSeverity::kError) logged.emplace_back(entry.text);
  });
  const TemporaryFolder user;
  ASSERT_TRUE(WriteFileAtomically(user.path() / "defaults", "mine"));
  const fs::path folder = platform.storage() / "Preferences";
  fs::remove_all(folder);
  fs::create_directory_symlink(user.path(), folder);
  {
    const auto defaults = UserDefaults::standard();
    defaults->set("count", 42);
    EXPECT_FALSE(defaults->synchronize());
  }
  EXPECT_EQ(ReadFile(user.path() / "defaults"), "mine");
  EXPECT_EQ(std::distance(fs::directory_iterator(user.path()), fs::directory_iterator()), 1);

  fs::remove(folder);
  ASSERT_TRUE(WriteFileAtomically(folder, "a file"));
  platform.restart();
  UserDefaults::standard()->set("count", 42);
  EXPECT_FALSE(UserDefaults::standard()->synchronize());
  util::SetLogSink(previous);
  EXPECT_THAT(logged, testing::ElementsAre(testing::EndsWith("/Preferences is a link, not a folder"),
                                           testing::EndsWith("/Preferences is a file, not a folder")));
}

TEST_F(Defaults, IgnoreAFileFarLargerThanAnySettingsUnparsed) {
  // The stored form, written by hand: {"count": 42, "nulls": [null, null, ...]}, each null one byte.
  const auto varint = [](uint64_t number) {
    std::string bytes;
    for (; number >= 0x80; number >>= 7) bytes.push_back(static_cast<char>(number | 0x80));
    return bytes + static_cast<char>(number);
  };
  constexpr uint64_t kNulls = uint64_t{15} << 20;
  std::string file = "VBL1" + varint(7) + varint(2) + varint(5) + "count" + varint(3) + varint(42) + varint(5) +
                     "nulls" + varint(6) + varint(kNulls) + std::string(kNulls, '\0');
  const uint32_t crc = crc32_z(0, reinterpret_cast<const Bytef*>(file.data()), file.size());
  for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<char>(crc >> shift));
  const auto path = platform.storage() / "settings";
  ASSERT_TRUE(WriteFileAtomically(path, file));

  const int64_t peak = PeakResidentBytes();
  EXPECT_EQ(UserDefaults::create(path)->integerForKey("count"), 0);
  EXPECT_LT(PeakResidentBytes() - peak, int64_t{256} << 20);
}

TEST(Files, AreReadOnlyUpToTheirReadersLimit) {
  const TemporaryFolder folder;
  const auto file = folder.path() / "file";
  ASSERT_TRUE(WriteFileAtomically(file, "12345"));
  EXPECT_EQ(ReadFile(file, 5), "12345");
  EXPECT_EQ(ReadFile(file, 4), std::nullopt);
  std::filesystem::resize_file(file, uint64_t{64} << 30);
  EXPECT_EQ(ReadFile(file), std::nullopt);
}

TEST_F(Defaults, AFailedWriteIsReportedAndMadeUpFor) {
  const auto file = platform.storage() / "missing" / "settings";
  const auto defaults = UserDefaults::create(file);
  defaults->set("count", "17");
  EXPECT_FALSE(defaults->synchronize());
  std::filesystem::create_directory(file.parent_path());
  EXPECT_TRUE(defaults->synchronize());
  EXPECT_EQ(UserDefaults::create(file)->integerForKey("count"), 17);
}

TEST_F(Defaults, ClearAwayWhatAWriterThatDiedLeft) {
  const auto folder = platform.storage();
  const auto file = folder / "settings";
  // What a writer killed between creating its temporary and renaming it leaves, beside names that only look alike.
  const char* const leftOvers[] = {"settings.a1B2c3.partial", "settings.ZZZZZZ.partial"};
  const char* const others[] = {"settings.a1B2c.partial", "settings.a1B2c34.partial", "settings.a1-2c3.partial",
                                "other.a1B2c3.partial",   "settings.a1B2c3",          "settings.backup",
                                "settings.old",           "settings.a1B2c3.partia"};
  for (const char* name : leftOvers) ASSERT_TRUE(WriteFileAtomically(folder / name, "torn"));
  for (const char* name : others) ASSERT_TRUE(WriteFileAtomically(folder / name, "kept"));

  const auto defaults = UserDefaults::create(file);
  defaults->set("count", 3);
  ASSERT_TRUE(defaults->synchronize());
  for (const char* name : leftOvers) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
  for (const char* name : others) EXPECT_EQ(ReadFile(folder / name), "kept") << name;
  EXPECT_EQ(UserDefaults::create(file)->integerForKey("count"), 3);
}

TEST_F(Defaults, WritersOfOneFileLeaveEachOthersTemporariesAlone) {
  // However the folder is spelt, a temporary that another thread is filling is not taken for a left-over.
  const auto folder = platform.storage();
  const std::filesystem::path spellings[] = {folder / "settings", folder / "." / "settings"};
  std::atomic<int> failed = 0;
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 4; ++writer) {
    writers.emplace_back([&, writer] {
      for (int round = 0; round < 50; ++round) {
        if (!WriteFileAtomically(spellings[(writer + round) % 2], "whole")) ++failed;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadFile(folder / "settings"), "whole");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(PropertyList, ReadsWhatItWritesAndRejectsBrokenXML) {
  const Value value = Value::Dictionary{{"a<b", Value::Array{true, -7, 0.1, "x & y", std::string("\0\1", 2), ""}},
                                        {"empty", Value::Dictionary{}}};
  EXPECT_EQ(ParsePropertyList(PropertyListXML(value)), value);
  for (const char* broken : {"", "<plist>", "<dict><key>a</key></dict>", "<integer>x</integer>", "<html/>"}) {
    EXPECT_EQ(ParsePropertyList(broken), std::nullopt) << broken;
  }
}

TEST(Value, NestingIsLimitedWhenParsing) {
  Value value;
  for (int i = 0; i < 200; ++i) value = Value::Array{std::move(value)};
  EXPECT_EQ(ParseValue(SerializeValue(value)), std::nullopt);
}

}  // namespace
}  // namespace foundation
