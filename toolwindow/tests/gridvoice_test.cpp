// Tests of the espeak-ng voice, synthesising into memory so that nothing is played.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolwindow/gridvoice.h"

namespace corvane {
namespace {

TEST(TESpeakVoice, SynthesisesALineIntoItsSinkWithoutPlayingIt) {
  std::vector<int16_t> samples;
  TESpeakVoice voice([&](const int16_t* s, int32_t n) { samples.insert(samples.end(), s, s + n); });
  ASSERT_TRUE(voice.Speak(u"the cat sat on the mat")) << voice.LastError();
  ASSERT_GT(voice.SampleRate(), 0);
  // Some tenths of a second of sound that is not silence.
  EXPECT_GT(static_cast<int32_t>(samples.size()), voice.SampleRate() / 10);
  int32_t loudest = 0;
  for (int16_t s : samples) loudest = std::max<int32_t>(loudest, s < 0 ? -s : s);
  EXPECT_GT(loudest, 100);

  // A longer line gives more sound.
  const size_t first = samples.size();
  samples.clear();
  ASSERT_TRUE(voice.Speak(u"the cat sat on the mat and the dog sat on the log by the door"));
  EXPECT_GT(samples.size(), first);
}

}  // namespace
}  // namespace corvane
