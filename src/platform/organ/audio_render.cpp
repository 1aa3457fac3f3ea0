// SPDX-License-Identifier: GPL-2.0-or-later
// The render: the virtual organ on a frame clock, the synthesizer rendered
// up to each due time into 16-bit stereo samples, rounded without dither so
// that they are the same every time. A WAV file is written here; FLAC and Ogg
// Vorbis of the same samples through libsndfile in the synthesizer module.
// Every format is written through the safe save, so that a render cut short,
// by a signal too, leaves at most a temporary file that the next start removes.
#include "platform/organ/audio_render.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/dos_files.h"
#include "platform/organ/synth_module.h"

namespace platform {

namespace {

constexpr int kChunkFrames = 4096;

struct Render;

// The render's time: a wait renders the sound up to the frame of its time.
class FrameClock : public OrganClock {
 public:
  explicit FrameClock(Render& render) : render_(render) {}
  long long NowUs() override { return nowUs_; }
  void WaitUntilUs(long long when) override;

 private:
  Render& render_;
  long long nowUs_ = 0;
};

struct Render {
  std::string name;
  AudioKind kind = AudioKind::Wav;
  const TunewerkSynthApi* api = nullptr;
  std::unique_ptr<ApiSynth> synth;  // without an audio output
  std::unique_ptr<FrameClock> clock;
  VirtualOrgan organ;
  long long playUs = 0;
  long long totalFrames = 0;
  long long frames = 0;  // rendered so far
  DosFile out;
  void* soundFile = nullptr;  // the module's FLAC or Ogg writer into out
  long long place = 0;        // the writer's place in out, and the bytes it holds
  long long length = 0;
  bool failed = false;
  long long clipped = 0;
  float peak = 0;
  std::vector<float> left, right;
  std::vector<int16_t> samples;  // left, right, left, ...
  std::vector<uint8_t> bytes;

  Render()
      : left(kChunkFrames),
        right(kChunkFrames),
        samples(2 * kChunkFrames),
        bytes(4 * kChunkFrames) {}
  ~Render() {
    if (soundFile) api->CloseSoundFile(soundFile);  // out is then abandoned
  }

  void RenderTo(long long frame) {
    frame = std::min(frame, totalFrames);
    while (frames < frame) {
      const int n = static_cast<int>(std::min<long long>(kChunkFrames, frame - frames));
      api->WriteFloat(synth->Handle(), n, left.data(), right.data());
      for (int i = 0; i < 2 * n; ++i) {
        const float raw = i % 2 ? right[i / 2] : left[i / 2];
        const float x = std::clamp(raw, -1.0f, 1.0f);
        if (x != raw) ++clipped;
        peak = std::max(peak, std::fabs(raw));
        samples[i] = static_cast<int16_t>(std::lrint(x * 32767.0f));
      }
      if (soundFile) {
        if (!failed && !api->WriteSoundFrames(soundFile, samples.data(), n)) failed = true;
      } else {
        for (int i = 0; i < 2 * n; ++i) {
          bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
          bytes[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
        }
        WriteBytes(out, bytes.data(), static_cast<size_t>(4 * n));
      }
      frames += n;
    }
  }
};

// The module's writer puts its bytes into the render's file.
int SinkWrite(void* user, const void* bytes, long long count) {
  Render& r = *static_cast<Render*>(user);
  WriteBytes(r.out, static_cast<const uint8_t*>(bytes), static_cast<size_t>(count));
  r.place += count;
  r.length = std::max(r.length, r.place);
  return !r.out.failed;
}

int SinkSeek(void* user, long long place) {
  Render& r = *static_cast<Render*>(user);
  SeekWrite(r.out, place);
  r.place = place;
  return !r.out.failed;
}

long long SinkTell(void* user) {
  return static_cast<Render*>(user)->place;
}

long long SinkLength(void* user) {
  return static_cast<Render*>(user)->length;
}

std::unique_ptr<Render> gRender;

void FrameClock::WaitUntilUs(long long when) {
  if (when <= nowUs_) return;
  render_.RenderTo(RenderFrame(when));
  nowUs_ = when;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void Put32(std::array<uint8_t, 44>& h, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) h[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(std::array<uint8_t, 44>& h, int at, uint16_t v) {
  h[at] = static_cast<uint8_t>(v);
  h[at + 1] = static_cast<uint8_t>(v >> 8);
}

std::array<uint8_t, 44> WavHeader(uint32_t dataBytes) {
  std::array<uint8_t, 44> h{};
  std::copy_n("RIFF", 4, h.begin());
  Put32(h, 4, 36 + dataBytes);
  std::copy_n("WAVEfmt ", 8, h.begin() + 8);
  Put32(h, 16, 16);
  Put16(h, 20, 1);  // PCM
  Put16(h, 22, 2);
  Put32(h, 24, kRenderRate);
  Put32(h, 28, kRenderRate * 4);
  Put16(h, 32, 4);
  Put16(h, 34, 16);
  std::copy_n("data", 4, h.begin() + 36);
  Put32(h, 40, dataBytes);
  return h;
}

}  // namespace

bool AudioKindOf(const std::string& name, AudioKind& kind) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = Lower(name.substr(dot + 1));
  if (ext == "wav")
    kind = AudioKind::Wav;
  else if (ext == "flac")
    kind = AudioKind::Flac;
  else if (ext == "ogg")
    kind = AudioKind::Ogg;
  else
    return false;
  return true;
}

long long RenderFrame(long long us) {
  return (us * kRenderRate + 500000) / 1000000;
}

bool BeginRender(const std::string& name, long long playUs, int tickMs, std::string& why,
                 int& ioCode) {
  static_assert(4 * ((kRenderMaxUs * kRenderRate + 500000) / 1000000) <= 0xFFFFFFFFLL - 36,
                "a render of the longest sound fits a WAV file");
  AbandonRender();
  ioCode = 0;
  auto r = std::make_unique<Render>();
  r->name = name;
  if (!AudioKindOf(name, r->kind)) {
    why = name + " is not an audio file name (.wav, .flac or .ogg)";
    return false;
  }
  // Before anything is loaded or written, so that no format fills the disc.
  if (playUs + kRenderReleaseUs > kRenderMaxUs) {
    why = "the tune is too long to render (at most 6 hours of sound)";
    return false;
  }
  r->api = LoadSynthModule(why);
  if (!r->api) return false;
  const char* type = r->kind == AudioKind::Flac ? "flac" : r->kind == AudioKind::Ogg ? "ogg" : "";
  if (*type && !r->api->SoundFileTypeSupported(type)) {
    why = std::string("this system cannot write ") +
          (r->kind == AudioKind::Flac ? "FLAC" : "Ogg Vorbis") + " files: give a .wav name";
    return false;
  }
  const std::string soundfont = FindSoundfont(why);
  if (soundfont.empty()) return false;
  char error[256] = "";
  void* synth = r->api->OpenOffline(soundfont.c_str(), CurrentSynthVoice().Gain, kRenderRate, error,
                                    sizeof error);
  if (!synth) {
    why = error;
    return false;
  }
  r->synth = std::make_unique<ApiSynth>(r->api, synth);
  r->playUs = playUs;
  r->totalFrames = RenderFrame(playUs + kRenderReleaseUs);
  CreateOutput(r->out, name);
  if ((ioCode = TakeIoCode()) != 0) return false;
  if (*type) {
    const TunewerkSoundSink sink = {r.get(), SinkWrite, SinkSeek, SinkTell, SinkLength};
    r->soundFile = r->api->OpenSoundFile(&sink, type, kRenderRate, error, sizeof error);
    if (!r->soundFile) {
      why = error;
      return false;
    }
  } else {
    const std::array<uint8_t, 44> header = WavHeader(static_cast<uint32_t>(4 * r->totalFrames));
    WriteBytes(r->out, header.data(), header.size());
  }
  if ((ioCode = TakeIoCode()) != 0) return false;
  r->clock = std::make_unique<FrameClock>(*r);
  r->organ.Clock = r->clock.get();
  r->organ.Synth = r->synth.get();
  r->organ.TickUs = static_cast<long long>(tickMs) * 1000;
  gRender = std::move(r);
  return true;
}

bool Rendering() {
  return gRender != nullptr;
}

void RenderByte(uint8_t byte) {
  if (gRender) TakeOrganByte(gRender->organ, byte);
}

void SetRenderLayout(const OrganLayout& layout) {
  if (gRender) ChangeOrganLayout(gRender->organ, layout);
}

bool EndRender(std::string& why, int& ioCode, RenderClipping& clipping) {
  ioCode = 0;
  clipping = {};
  if (!gRender) {
    why = "nothing was rendered";
    return false;
  }
  std::unique_ptr<Render> r = std::move(gRender);
  WaitOrganUntil(r->organ, r->playUs + kRenderReleaseUs);
  SilenceOrgan(r->organ);
  r->RenderTo(r->totalFrames);
  clipping.Clipped = r->clipped;
  clipping.Samples = 2 * r->totalFrames;
  if (r->clipped > 0) {
    // The synthesizer's sound grows with its gain: this gain brings the
    // loudest sample down to full scale, rounded down to two decimals (four
    // where that would be none).
    const double gain =
        CurrentSynthVoice().Gain >= 0 ? CurrentSynthVoice().Gain : kDefaultSynthGain;
    const double largest = gain / r->peak;
    clipping.LargestGain = std::floor(largest * 100) / 100;
    if (clipping.LargestGain == 0) clipping.LargestGain = std::floor(largest * 10000) / 10000;
  }
  if (r->soundFile) {
    const bool closed = r->api->CloseSoundFile(r->soundFile) != 0;
    r->soundFile = nullptr;
    if (!closed || r->failed) {
      if ((ioCode = TakeIoCode()) == 0) why = "the sound could not be written into " + r->name;
      return false;
    }
  }
  Close(r->out);
  ioCode = TakeIoCode();
  return ioCode == 0;
}

void AbandonRender() {
  gRender.reset();  // an unfinished file is never put in place
}

}  // namespace platform
