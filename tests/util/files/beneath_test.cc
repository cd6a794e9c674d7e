#include "util/files/beneath.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/logging.h"

namespace util {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// A root and, beside it, a folder of the user's that must stay as it was. Logged lines are kept.
class Beneath : public testing::Test {
 protected:
  Beneath() {
    std::string name = fs::temp_directory_path() / "beneath-XXXXXX";
    top_ = mkdtemp(name.data());
    fs::create_directories(root() / "a/b");
    fs::create_directories(outside());
    Write(outside() / "thesis.txt", "mine");
    previous_ = SetLogSink([this](const LogEntry& entry) { logged_.emplace_back(entry.text); });
  }
  ~Beneath() override {
    SetLogSink(previous_);
    fs::remove_all(top_);
  }

  fs::path root() const { return top_ / "root"; }
  fs::path outside() const { return top_ / "outside"; }
  static void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file) << bytes; }
  std::vector<fs::path> OutsideFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(outside())) files.push_back(entry.path());
    return files;
  }

  fs::path top_;
  std::vector<std::string> logged_;
  LogSink previous_;
};

TEST_F(Beneath, ALinkOnTheWayIsRefusedOnceInTheLogAndNothingIsMadeThroughIt) {
  fs::create_directory_symlink(outside(), root() / "a/b/c");
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(OpenFolderBeneath(root(), root() / "a/b/c/d", /*create=*/true).valid());
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(OpenFileBeneath(root(), root() / "a/b/c/new", O_WRONLY | O_CREAT, true).valid());
    EXPECT_FALSE(RenameBeneath(root(), root() / "a/b/c/thesis.txt", root() / "a/taken"));
    EXPECT_FALSE(StatBeneath(root(), root() / "a/b/c/thesis.txt"));
  }
  EXPECT_THAT(OutsideFiles(), ElementsAre(outside() / "thesis.txt"));
  EXPECT_THAT(logged_, ElementsAre(HasSubstr((root() / "a/b/c").string() + " is a link, not a folder")));

  // The root itself is the caller's choice and may be a link.
  fs::create_directory_symlink(root(), top_ / "chosen");
  EXPECT_TRUE(OpenFolderBeneath(top_ / "chosen", top_ / "chosen/a/made", true).valid());
  EXPECT_TRUE(fs::is_directory(root() / "a/made"));
  EXPECT_FALSE(OpenFolderBeneath(root(), top_ / "rootless", true).valid());
  EXPECT_EQ(errno, EXDEV);
}

TEST_F(Beneath, OnlyRegularFilesAreOpenedAndAPipeNeverWaits) {
  ASSERT_EQ(mkfifo((root() / "a/pipe").c_str(), 0600), 0);
  fs::create_symlink(outside() / "thesis.txt", root() / "a/link");
  fs::create_directory(root() / "a/folder");
  Write(root() / "a/file", "ours");
  for (const char* name : {"pipe", "link", "folder"}) {
    for (const int flags : {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC}) {
      EXPECT_FALSE(OpenFileBeneath(root(), root() / "a" / name, flags).valid()) << name;
    }
  }
  EXPECT_FALSE(OpenRegularFile(root() / "a/pipe", O_RDONLY).valid());
  EXPECT_EQ(errno, EINVAL);
  EXPECT_TRUE(OpenRegularFile(root() / "a/link", O_RDONLY).valid());  // Outside the state, links are followed.
  const FileDescriptor file = OpenFileBeneath(root(), root() / "a/file", O_RDONLY);
  ASSERT_TRUE(file.valid());
  EXPECT_EQ(fcntl(file.get(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(std::ifstream(outside() / "thesis.txt").rdbuf()->sgetc(), 'm');
  EXPECT_THAT(logged_, ElementsAre(HasSubstr("pipe is a pipe, not a regular file"),
                                   HasSubstr("link is a link, not a regular file"),
                                   HasSubstr("folder is a folder, not a regular file")));
}

TEST_F(Beneath, RemovesByNameADeepTreeAndAWideOneWithoutEnteringALink) {
  fs::path deep = root() / "a/tree";
  for (int depth = 0; depth < 2000; ++depth) deep /= "d";  // Deeper than the descriptors a process may hold.
  ASSERT_TRUE(OpenFolderBeneath(root(), deep, /*create=*/true).valid());
  Write(root() / "a/tree/d/file", "ours");
  fs::create_directory_symlink(outside(), root() / "a/tree/d/into");
  fs::create_symlink(outside() / "thesis.txt", root() / "a/tree/thesis.txt");
  ASSERT_EQ(mkfifo((root() / "a/tree/d/pipe").c_str(), 0600), 0);
  // Beside it, a folder of many folders, some holding files and folders of their own.
  for (int i = 0; i < 2000; ++i) {
    const fs::path folder = root() / "a/tree/wide" / std::to_string(i);
    fs::create_directories(i % 100 == 0 ? folder / "below" : folder);
    if (i % 7 == 0) Write(folder / "file", "ours");
  }

  EXPECT_TRUE(RemoveBeneath(root(), root() / "a/tree"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "a/tree")));
  EXPECT_THAT(OutsideFiles(), ElementsAre(outside() / "thesis.txt"));
  EXPECT_TRUE(RemoveBeneath(root(), root() / "a/never"));

  // A link in the place of a folder on the way is not entered; one at the end goes by its name.
  fs::create_directory_symlink(outside(), root() / "a/away");
  EXPECT_FALSE(RemoveBeneath(root(), root() / "a/away/thesis.txt"));
  EXPECT_TRUE(RemoveBeneath(root(), root() / "a/away"));
  EXPECT_THAT(OutsideFiles(), ElementsAre(outside() / "thesis.txt"));
  EXPECT_FALSE(RemoveBeneath(root(), root()));
}

/// Binds `what` over `where` for as long as it lives.
class BindMount {
 public:
  BindMount(const fs::path& what, const fs::path& where) : where_(where) {
    mounted_ = mount(what.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~BindMount() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path where_;
  bool mounted_ = false;
};

TEST_F(Beneath, LeavesAndNamesAMountInATreeItRemoves) {
  fs::create_directories(root() / "a/tree/in/folder");
  fs::create_directories(root() / "a/tree/beside/deeper");
  Write(root() / "a/tree/in/note", "ours");
  Write(root() / "a/tree/file", "ours");
  Write(outside() / "single.txt", "mine");
  // Of the same filesystem, so with the same device number as the folders around them.
  const BindMount folder(outside(), root() / "a/tree/in/folder");
  const BindMount file(outside() / "single.txt", root() / "a/tree/in/note");
  if (!folder.mounted() || !file.mounted()) GTEST_SKIP() << "Mounting is refused here: " << std::strerror(errno);

  EXPECT_FALSE(RemoveBeneath(root(), root() / "a/tree"));
  EXPECT_THAT(OutsideFiles(), testing::UnorderedElementsAre(outside() / "thesis.txt", outside() / "single.txt"));
  EXPECT_EQ(std::ifstream(outside() / "single.txt").rdbuf()->sgetc(), 'm');
  EXPECT_THAT(logged_,
              testing::UnorderedElementsAre(HasSubstr((root() / "a/tree/in/folder").string() + " is another mount"),
                                            HasSubstr((root() / "a/tree/in/note").string() + " is another mount")));
  // What holds no mount is gone; the folders that hold one stay.
  EXPECT_FALSE(fs::exists(root() / "a/tree/beside"));
  EXPECT_FALSE(fs::exists(root() / "a/tree/file"));
  EXPECT_TRUE(fs::is_directory(root() / "a/tree/in"));

  // Named itself, a mount is left too.
  logged_.clear();
  EXPECT_FALSE(RemoveBeneath(root(), root() / "a/tree/in/folder"));
  EXPECT_THAT(logged_, ElementsAre(HasSubstr((root() / "a/tree/in/folder").string() + " is another mount")));
  EXPECT_THAT(OutsideFiles(), testing::UnorderedElementsAre(outside() / "thesis.txt", outside() / "single.txt"));
}

TEST_F(Beneath, ListsAFolderFromItsStartEachTime) {
  Write(root() / "a/one", "");
  const FileDescriptor folder = OpenFolderBeneath(root(), root() / "a", false);
  EXPECT_THAT(*ListFolder(folder), testing::UnorderedElementsAre("one", "b"));
  EXPECT_THAT(*ListFolder(folder), testing::UnorderedElementsAre("one", "b"));
  EXPECT_TRUE(RenameBeneath(root(), root() / "a/one", root() / "a/b/two"));
  EXPECT_THAT(*ListFolder(OpenFolderBeneath(root(), root() / "a/b", false)), ElementsAre("two"));
  EXPECT_THAT(logged_, IsEmpty());
}

}  // namespace
}  // namespace util
