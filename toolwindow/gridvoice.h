// The voice a grid speaks its current line through, and a voice on espeak-ng.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane {

class TGridVoice {
public:
  virtual ~TGridVoice() = default;
  // Speaks the text; false, with the reason in LastError, when it cannot.
  virtual bool Speak(std::u16string_view text) = 0;
  const std::string& LastError() const { return fLastError; }

protected:
  std::string fLastError;
};

// espeak-ng's English voice. Without a sample sink it plays on the sound device; with one it
// synthesises into the sink and plays nothing.
class TESpeakVoice : public TGridVoice {
public:
  using TSampleSink = std::function<void(const int16_t* samples, int32_t count)>;

  explicit TESpeakVoice(TSampleSink sink = {});
  bool Speak(std::u16string_view text) override;
  // The sample rate of the synthesised sound; 0 before the first line.
  int32_t SampleRate() const { return fSampleRate; }

  // Where the engine hands the samples of a line.
  void Deliver(const int16_t* samples, int32_t count) {
    if (fSink && samples != nullptr && count > 0) fSink(samples, count);
  }

private:
  TSampleSink fSink;
  int32_t fSampleRate = 0;
};

}  // namespace corvane
