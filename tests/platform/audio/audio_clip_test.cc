#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>

#include "util/embedded_resources.h"

namespace {

std::string Little32(uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

std::string Chunk(std::string_view id, std::string_view body, std::optional<uint32_t> size = std::nullopt) {
  return std::string(id) + Little32(size.value_or(body.size())) + std::string(body);
}

std::string Wave(std::string_view chunks) {
  return "RIFF" + Little32(4 + chunks.size()) + "WAVE" + std::string(chunks);
}

/// One channel of 16-bit samples at 22050 Hz.
const std::string kFormat =
    Chunk("fmt ", std::string("\x01\x00\x01\x00\x22\x56\x00\x00\x44\xAC\x00\x00\x02\x00\x10\x00", 16));

TEST(AudioClip, ReadsBackWhatWasEncoded) {
  const auto clip = AudioClip::fromBytes(EncodeWAV(std::vector<int16_t>{0, 16384, -32768, 0}, 8, "Straße"));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->duration(), 0.5);
  EXPECT_EQ(clip->title(), "Straße");
  EXPECT_THAT(clip->decodeMono(), testing::ElementsAre(0, 0.5, -1, 0));
}

TEST(AudioClip, RejectsWhatIsNoAudio) {
  EXPECT_FALSE(AudioClip::fromBytes(""));
  EXPECT_FALSE(AudioClip::fromBytes("<html>Not found</html>"));
  EXPECT_FALSE(AudioClip::open("/no/such/file.wav"));
  EXPECT_FALSE(AudioClip::open("resource:no/such.mp3"));

  // Far larger than any clip: refused before memory is taken for it.
  const std::filesystem::path huge = testing::TempDir() + "huge_clip.wav";
  std::ofstream(huge) << Wave(kFormat);
  std::filesystem::resize_file(huge, uint64_t{64} << 30);
  EXPECT_FALSE(AudioClip::open(huge.string()));
  std::filesystem::remove(huge);
}

TEST(AudioClip, OpensNoFileLargerThanASpokenClipCouldBe) {
  const std::filesystem::path file = testing::TempDir() + "long_clip.wav";
  for (const auto& [seconds, opens] : {std::pair(45, true), std::pair(100, false)}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << EncodeWAV(std::vector<int16_t>(seconds * 22050), 22050);
    EXPECT_EQ(AudioClip::open(file.string()) != nullptr, opens)
        << seconds << " s, " << std::filesystem::file_size(file);
  }
  std::filesystem::remove(file);
}

// The sound library spins for ever on a list whose sub-chunk is 8 bytes short of 4 GB: it steps back onto itself.
TEST(AudioClip, PlaysA231ByteClipWhoseListLeadsBackOntoItself) {
  const std::string list = Chunk("LIST", "XNFO" + Little32(0xFFFFFFF8) + std::string("hello\0", 6));
  const std::string wav = Wave(kFormat + list + Chunk("data", std::string(165, '\0')));
  ASSERT_EQ(wav.size(), 231u);
  const auto clip = AudioClip::fromBytes(wav);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->decodeMono().size(), 82u);
  EXPECT_EQ(clip->title(), "");
}

TEST(AudioClip, OpensOnlyClipsWhoseChunksAndFramesLieWithinThem) {
  const std::string samples = Chunk("data", std::string(8, '\0'));
  const std::string title = Chunk("LIST", "INFO" + Chunk("INAM", std::string("Mill Lane\0", 10)));
  const std::string chime = std::string(*util::FindResource("DirectionsResources/da_prepare.mp3"));
  const struct {
    const char* name;
    std::string bytes;
    std::optional<double> seconds;  // Nothing for a clip that must not open.
  } kCases[] = {
      {"titled", Wave(kFormat + title + samples), 4 / 22050.0},
      {"streamed, its samples longer than said", Wave(kFormat + Chunk("data", std::string(8, '\0'), 0xFFFFFFFF)),
       4 / 22050.0},
      {"a chunk the voice does not read", Wave(kFormat + Chunk("cue ", std::string(4, '\xFF')) + samples), 4 / 22050.0},
      {"the format running past the end", Wave(Chunk("fmt ", kFormat.substr(8), 1000)), std::nullopt},
      {"a title running past its list",
       Wave(kFormat + Chunk("LIST", "INFO" + Chunk("INAM", "Mill", 0x7FFFFFFF)) + samples), std::nullopt},
      {"no format before the samples", Wave(samples + kFormat), std::nullopt},
      {"zero channels", Wave(Chunk("fmt ", std::string(16, '\0')) + samples), std::nullopt},
      {"a chime with bytes between its frames", chime.substr(0, 200) + "junk" + chime.substr(200), std::nullopt},
      {"a tag longer than the chime", "ID3\x04\x00\x00\x00\x00\x7F\x7F" + chime, std::nullopt},
  };
  for (const auto& test : kCases) {
    const auto clip = AudioClip::fromBytes(test.bytes);
    EXPECT_EQ(clip ? std::optional(clip->duration()) : std::nullopt, test.seconds) << test.name;
  }
  const auto played = AudioClip::fromBytes(chime);
  ASSERT_TRUE(played);
  EXPECT_GT(played->duration(), 0.1);
}

}  // namespace
