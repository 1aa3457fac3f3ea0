// The render: the virtual organ on a frame clock, the synthesizer rendered
// up to each due time. A WAV file is written here, 16-bit stereo, rounded
// without dither so that it is the same every time; FLAC and Ogg Vorbis go
// through FluidSynth's file renderer into a temporary file, copied into
// place afterwards.
#include "platform/organ/audio_render.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/dos_files.h"
#include "platform/organ/synth_module.h"

namespace platform {

namespace {

constexpr int kChunkFrames = 4096;
constexpr int kBlockFrames = 64;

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
  DosFile wav;
  void* file = nullptr;  // FluidSynth's file renderer
  std::string tempPath;
  bool failed = false;
  std::vector<float> left, right;
  std::vector<uint8_t> bytes;

  Render() : left(kChunkFrames), right(kChunkFrames), bytes(4 * kChunkFrames) {}
  ~Render() {
    if (file) api->CloseFile(file);
    if (!tempPath.empty()) unlink(tempPath.c_str());
  }

  void RenderTo(long long frame) {
    frame = std::min(frame, totalFrames);
    if (file) {
      while (frames < frame && !failed) {
        if (!api->FileBlock(file)) failed = true;
        frames += kBlockFrames;
      }
      return;
    }
    while (frames < frame) {
      const int n = static_cast<int>(std::min<long long>(kChunkFrames, frame - frames));
      api->WriteFloat(synth->Handle(), n, left.data(), right.data());
      for (int i = 0; i < n; ++i) {
        for (int side = 0; side < 2; ++side) {
          const float x = std::clamp(side ? right[i] : left[i], -1.0f, 1.0f);
          const int v = static_cast<int>(std::lrint(x * 32767.0f));
          bytes[4 * i + 2 * side] = static_cast<uint8_t>(v & 0xFF);
          bytes[4 * i + 2 * side + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
        }
      }
      WriteBytes(wav, bytes.data(), static_cast<size_t>(4 * n));
      frames += n;
    }
  }
};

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

// The temporary file of FluidSynth's file renderer; empty when none can be made.
std::string MakeTempFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/tunewerk-render-XXXXXX";
  std::vector<char> text(path.begin(), path.end());
  text.push_back(0);
  const int fd = mkstemp(text.data());
  if (fd < 0) return {};
  close(fd);
  return text.data();
}

// The rendered temporary file copied into its place through the safe save.
bool CopyIntoPlace(Render& r, std::string& why, int& ioCode) {
  const int fd = open(r.tempPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = "the rendered sound cannot be read back";
    return false;
  }
  DosFile out;
  CreateOutput(out, r.name);
  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    const ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      close(fd);
      why = "the rendered sound cannot be read back";
      return false;  // the DosFile is abandoned: the old file stays
    }
    if (n == 0) break;
    WriteBytes(out, chunk.data(), static_cast<size_t>(n));
  }
  close(fd);
  Close(out);
  ioCode = TakeIoCode();
  return ioCode == 0;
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
  AbandonRender();
  ioCode = 0;
  auto r = std::make_unique<Render>();
  r->name = name;
  if (!AudioKindOf(name, r->kind)) {
    why = name + " is not an audio file name (.wav, .flac or .ogg)";
    return false;
  }
  r->api = LoadSynthModule(why);
  if (!r->api) return false;
  const char* type = r->kind == AudioKind::Flac ? "flac" : r->kind == AudioKind::Ogg ? "oga" : "";
  if (*type && !r->api->FileTypeSupported(type)) {
    why = std::string("this FluidSynth cannot write ") +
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
  if (*type) {
    r->tempPath = MakeTempFile();
    if (r->tempPath.empty()) {
      why = "no temporary file for the render";
      return false;
    }
    r->file = r->api->OpenFile(synth, r->tempPath.c_str(), type, error, sizeof error);
    if (!r->file) {
      why = error;
      return false;
    }
  } else {
    const long long dataBytes = 4 * r->totalFrames;
    if (dataBytes > 0xFFFFFFFFLL - 36) {
      why = "the tune is too long for a WAV file (at most 6 hours)";
      return false;
    }
    CreateOutput(r->wav, name);
    const std::array<uint8_t, 44> header = WavHeader(static_cast<uint32_t>(dataBytes));
    WriteBytes(r->wav, header.data(), header.size());
    if ((ioCode = TakeIoCode()) != 0) return false;
  }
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

bool EndRender(std::string& why, int& ioCode) {
  ioCode = 0;
  if (!gRender) {
    why = "nothing was rendered";
    return false;
  }
  std::unique_ptr<Render> r = std::move(gRender);
  WaitOrganUntil(r->organ, r->playUs + kRenderReleaseUs);
  SilenceOrgan(r->organ);
  r->RenderTo(r->totalFrames);
  if (r->file) {
    r->api->CloseFile(r->file);
    r->file = nullptr;
    if (r->failed) {
      why = "FluidSynth could not write the sound";
      return false;
    }
    return CopyIntoPlace(*r, why, ioCode);
  }
  Close(r->wav);
  ioCode = TakeIoCode();
  return ioCode == 0;
}

void AbandonRender() {
  gRender.reset();  // an unfinished WAV file is never put in place
}

}  // namespace platform
