#include "platform/foundation/archive.h"

#include <set>

#include <gmock/gmock.h>
#include <google/protobuf/wrappers.pb.h>

#include "platform/foundation/error.h"
#include "platform/foundation/exceptions.h"

namespace foundation {
namespace {

struct Stop {
  std::string name;
  std::weak_ptr<const Stop> previous;
  std::weak_ptr<const Stop> next;

  void fields(Archive& archive) {
    archive.required("name", name);
    archive("previous", previous);
    archive("next", next);
    if (archive.isDecoding() && name == "forbidden") archive.fail("bad name");
  }
};

enum class Mode : uint8_t { kWalk, kDrive = 200 };

struct Line {
  std::vector<std::shared_ptr<const Stop>> stops;
  std::shared_ptr<const Stop> terminus;
  Mode mode = Mode::kWalk;
  uint64_t hash = 0;
  std::optional<double> fare;
  std::optional<Error> error;
  std::map<int, std::set<std::string>> zones;
  std::vector<bool> flags;
  absl::Time opened;
  google::protobuf::StringValue note;
};

void ArchiveFields(Archive& archive, Line& line) {
  archive("stops", line.stops);
  archive("terminus", line.terminus);
  archive("mode", line.mode);
  archive("hash", line.hash);
  archive("fare", line.fare);
  archive("error", line.error);
  archive("zones", line.zones);
  archive("flags", line.flags);
  archive("opened", line.opened);
  archive("note", line.note);
}

Line LineWithStops(int count) {
  Line line;
  std::shared_ptr<Stop> last;
  for (int i = 0; i < count; ++i) {
    auto stop = std::make_shared<Stop>(Stop{"stop " + std::to_string(i), last, {}});
    if (last) last->next = stop;
    line.stops.push_back(last = stop);
  }
  line.terminus = last;
  return line;
}

TEST(Archive, KeepsValuesSharingAndLongChainsOfWeakLinks) {
  Line line = LineWithStops(2000);
  line.mode = Mode::kDrive;
  line.hash = UINT64_MAX;
  line.fare = NAN;
  line.error = Error{"domain", -3, {{"why", std::string("\0\xff", 2)}}};
  line.zones = {{1, {"a", "b"}}, {-2, {}}};
  line.flags = {true, false};
  line.opened = absl::InfinitePast();
  line.note.set_value("night line");

  const auto copy = UnarchiveObject<Line>(ArchiveObject(line));
  ASSERT_TRUE(copy.ok()) << copy.status();
  ASSERT_EQ(copy->stops.size(), 2000u);
  EXPECT_EQ(copy->terminus, copy->stops.back());
  EXPECT_EQ(copy->stops[7]->next.lock(), copy->stops[8]);
  EXPECT_EQ(copy->stops[7]->previous.lock()->name, "stop 6");
  EXPECT_EQ(std::tie(copy->mode, copy->hash, copy->error, copy->zones, copy->flags, copy->opened),
            std::tie(line.mode, line.hash, line.error, line.zones, line.flags, line.opened));
  EXPECT_TRUE(std::isnan(copy->fare.value()));
  EXPECT_EQ(copy->note.value(), "night line");
}

TEST(Archive, AWeakLinkDoesNotPullItsObjectIn) {
  const Line line = LineWithStops(2);
  const auto stop = UnarchiveObject<std::shared_ptr<const Stop>>(ArchiveObject(line.terminus));
  EXPECT_EQ(stop.value()->name, "stop 1");
  EXPECT_TRUE(stop.value()->previous.expired());
}

TEST(Archive, EveryTruncationAndFlippedByteIsAnError) {
  const std::string bytes = ArchiveObject(LineWithStops(2));
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string damaged = bytes;
    damaged[i] ^= 0x10;
    EXPECT_FALSE(UnarchiveObject<Line>(damaged).ok()) << i;
    EXPECT_FALSE(UnarchiveObject<Line>(bytes.substr(0, i)).ok()) << i;
  }
}

TEST(Archive, MissingKeysKeepDefaultsButBadContentIsRejected) {
  const auto archiveOf = [](Value::Dictionary fields) { return ArchiveObject(Value(std::move(fields))); };
  EXPECT_EQ(UnarchiveObject<Line>(archiveOf({{"hash", 7}, {"newer", true}})).value().hash, 7u);
  EXPECT_FALSE(UnarchiveObject<Line>(archiveOf({{"mode", 256}})).ok());
  EXPECT_FALSE(UnarchiveObject<Line>(archiveOf({{"hash", "text"}})).ok());
  EXPECT_FALSE(UnarchiveObject<Line>(archiveOf({{"terminus", 3}})).ok());
  EXPECT_FALSE(UnarchiveObject<Stop>(archiveOf({})).ok());
  EXPECT_FALSE(UnarchiveObject<Stop>(archiveOf({{"name", "forbidden"}})).ok());
}

struct Shape {
  virtual ~Shape() = default;
  virtual double area() const = 0;
};

struct Tagged {
  virtual ~Tagged() = default;
  int tag = 0;
};

class Square : public Tagged, public Shape {
 public:
  explicit Square(double side) : side_(side) {}
  double area() const override { return side_ * side_; }

 private:
  friend class foundation::ArchiveAccess;
  Square() = default;
  void fields(Archive& archive) { archive("side", side_); }

  double side_ = 0;
};

std::string ArchiveOfOneObject(const std::string& className, Value::Dictionary fields) {
  const Value object = Value::Dictionary{{"class", className}, {"fields", std::move(fields)}};
  return SerializeValue(Value::Dictionary{{"root", 0}, {"objects", Value::Array{object}}});
}

TEST(Archive, DecodesSubclassesByNameOrAliasAndOnlyAsTheirOwnBases) {
  struct Unregistered : Shape {
    double area() const override { return 0; }
  };
  using Pointer = std::shared_ptr<const Shape>;
  RegisterArchiveClass<Square, Shape>("Square", {"OldSquare"});
  const std::string bytes = ArchiveObject(Pointer(std::make_shared<Square>(3)));

  EXPECT_EQ(UnarchiveObject<Pointer>(bytes).value()->area(), 9);
  EXPECT_EQ(UnarchiveObject<Pointer>(ArchiveOfOneObject("OldSquare", {{"side", 2.0}})).value()->area(), 4);
  EXPECT_FALSE(UnarchiveObject<Pointer>(ArchiveOfOneObject("Circle", {})).ok());
  EXPECT_FALSE(UnarchiveObject<std::shared_ptr<Stop>>(bytes).ok());
  EXPECT_THROW(ArchiveObject(Pointer(std::make_shared<Unregistered>())), InvalidArgumentException);
}

TEST(Archive, RejectsAnObjectThatOwnsItself) {
  struct Node {
    std::shared_ptr<Node> child;
    void fields(Archive& archive) { archive("child", child); }
  };
  EXPECT_FALSE(UnarchiveObject<std::shared_ptr<Node>>(ArchiveOfOneObject("", {{"child", 0}})).ok());
}

}  // namespace
}  // namespace foundation
