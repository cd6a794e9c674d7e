#include "platform/audio/audio_clip.h"

#include <gmock/gmock.h>

namespace {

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
}

}  // namespace
