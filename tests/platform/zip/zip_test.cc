#include "platform/zip/zip.h"

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/files.h"
#include "support/platform/test_platform.h"

namespace {

class Zip : public testing::Test {
 protected:
  bool extract(const std::string& archive) {
    foundation::WriteFileAtomically(root / "a.zip", archive);
    return zip::Extract(root / "a.zip", root / "out");
  }

  TemporaryFolder folder;
  const std::filesystem::path root = folder.path();
};

TEST_F(Zip, ExtractsFilesAndSkipsDirectoryEntries) {
  const std::string large(10'000, 'x');
  ASSERT_TRUE(extract(*zip::Compress({{"empty/"}, {"a/b.txt", large}})));
  EXPECT_EQ(foundation::ReadFile(root / "out/a/b.txt"), large);
  EXPECT_FALSE(exists(root / "out/empty"));
}

TEST_F(Zip, WritesNothingOutsideItsFolder) {
  for (const std::string& name : {std::string("../evil"), std::string("a/../../evil"), (root / "evil").string()}) {
    EXPECT_FALSE(extract(*zip::Compress({{name, "x"}}))) << name;
    EXPECT_FALSE(exists(root / "evil")) << name;
  }
}

TEST_F(Zip, FailsOnAWrongChecksum) {
  constexpr size_t kLocalChecksum = 14, kCentralChecksum = 16;
  std::string archive = *zip::Compress({{"a", "hello"}});
  archive[kLocalChecksum] ^= 1;
  archive[archive.find("PK\1\2") + kCentralChecksum] ^= 1;
  EXPECT_FALSE(extract(archive));
}

TEST_F(Zip, StopsAtAnEntryThatExpandsPastItsSizeOrPastWhatTheArchiveCanHold) {
  constexpr size_t kLocalSize = 22, kCentralSize = 24;
  std::string understated = *zip::Compress({{"a", std::string(100'000, 'x')}});
  for (const size_t at : {kLocalSize, understated.find("PK\1\2") + kCentralSize})
    understated.replace(at, 4, std::string("\x10\0\0\0", 4));
  EXPECT_FALSE(extract(understated));
  EXPECT_LE(file_size(root / "out/a"), 16u);

  // 40 MB of silence packs into some 40 kB, far more than the archive may expand to; nothing of it is written.
  EXPECT_FALSE(extract(*zip::Compress({{"small", "x"}, {"silence", std::string(40 << 20, '\0')}})));
  EXPECT_FALSE(exists(root / "out/small"));

  // However large the archive, it unpacks to no more than a voice bundle can need.
  std::string noise(3 << 19, '\0');
  std::mt19937 random(1);
  for (char& byte : noise) byte = static_cast<char>(random());
  EXPECT_FALSE(extract(*zip::Compress({{"noise", noise}, {"silence", std::string(127 << 20, '\0')}})));
  EXPECT_FALSE(exists(root / "out/noise"));
  EXPECT_TRUE(extract(*zip::Compress({{"noise", noise}, {"silence", std::string(64 << 20, '\0')}})));
}

TEST_F(Zip, WritesNothingThroughALink) {
  const std::filesystem::path elsewhere = root / "elsewhere";
  create_directories(elsewhere);
  foundation::WriteFileAtomically(elsewhere / "mine", "mine");
  create_directories(root / "out");
  create_directory_symlink(elsewhere, root / "out/clips");
  create_symlink(elsewhere / "mine", root / "out/list");
  create_hard_link(elsewhere / "mine", root / "out/shared");

  EXPECT_FALSE(extract(*zip::Compress({{"clips/left", "x"}})));
  // A name in the file's place, a link or another name of a file elsewhere, is replaced, not written through.
  EXPECT_TRUE(extract(*zip::Compress({{"list", "x"}, {"shared", "x"}})));
  EXPECT_FALSE(is_symlink(root / "out/list"));
  EXPECT_EQ(foundation::ReadFile(root / "out/shared"), "x");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(foundation::ReadFile(elsewhere / "mine"), "mine");

  // An entry that is itself a link, as recorded by a system with file types.
  constexpr size_t kMadeBy = 4, kExternalAttributes = 38;
  std::string link = *zip::Compress({{"link", (elsewhere / "mine").string()}});
  const size_t central = link.find("PK\1\2");
  link[central + kMadeBy + 1] = 3;
  link.replace(central + kExternalAttributes, 4, std::string("\0\0\xFF\xA1", 4));
  EXPECT_FALSE(extract(link));
  EXPECT_FALSE(exists(root / "out/link"));
}

TEST_F(Zip, BoundsTheDepthAndCountOfWhatItMakesAndNeverOverwritesItsArchive) {
  std::string eight;
  for (int depth = 0; depth < 8; ++depth) eight += "d/";
  EXPECT_FALSE(extract(*zip::Compress({{"clip", "x"}, {"d/" + eight + "clip", "x"}})));
  EXPECT_FALSE(exists(root / "out/clip"));
  EXPECT_TRUE(extract(*zip::Compress({{eight + "clip", "x"}})));

  std::vector<zip::Entry> many;
  for (int i = 0; i <= 10'000; ++i) many.push_back({std::to_string(i), "x"});
  EXPECT_FALSE(extract(*zip::Compress(many)));
  EXPECT_FALSE(exists(root / "out/0"));

  // Each file and folder takes a block of the disk, however little it holds.
  std::vector<zip::Entry> foldered;
  for (int i = 0; i < 2000; ++i) foldered.push_back({std::to_string(i) + "/a/b/c/d/e/f/g/clip", "x"});
  EXPECT_FALSE(extract(*zip::Compress(foldered)));
  EXPECT_FALSE(exists(root / "out/0"));

  const std::string itself = *zip::Compress({{"clip", "x"}, {"a.zip", "replaced"}});
  ASSERT_TRUE(foundation::WriteFileAtomically(root / "out/a.zip", itself));
  EXPECT_FALSE(zip::Extract(root / "out/a.zip", root / "out"));
  EXPECT_EQ(foundation::ReadFile(root / "out/a.zip"), itself);
}

}  // namespace
