#include "platform/zip/zip.h"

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

}  // namespace
