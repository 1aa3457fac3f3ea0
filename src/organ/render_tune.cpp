// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --render and the editor's Alt+W: the play's column records sent
// to the render instead of the organ, with a line of progress.
#include "organ/render_tune.h"

#include <algorithm>
#include <cstdio>

#include "config/derived.h"
#include "config/organ_profile.h"
#include "files/file_names.h"
#include "organ/column_port.h"
#include "organ/organ_commands.h"
#include "platform/command_failure.h"
#include "platform/dos_files.h"
#include "platform/organ/audio_render.h"
#include "platform/organ/command_console.h"
#include "platform/organ/synth_module.h"
#include "platform/platform.h"
#include "screen/messages.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace organ {

namespace {

long long TickUs() {
  return static_cast<long long>(platform::GetOptions().organTickMs) * 1000;
}

// The render around the sending of the records.
template <typename Send>
RenderOutcome Render(long long ticks, const std::string& out, Send send) {
  RenderOutcome outcome;
  std::string why;
  int code = 0;
  platform::SetSynthVoice({config::gProfile.Voice.Soundfont, config::gProfile.Voice.Gain});
  auto failed = [&] {
    outcome.Why = code ? out + ": " + screen::IoErrorText(code) : why;
    return outcome;
  };
  if (!platform::BeginRender(out, ticks * TickUs(), platform::GetOptions().organTickMs, why, code))
    return failed();
  send();
  if (!platform::EndRender(why, code, outcome.Clipping)) return failed();
  return outcome;
}

// "m:ss.t" of a time in microseconds.
std::string TimeText(long long us) {
  const long long tenths = us / 100000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

int Fail(const std::string& text) {
  return platform::Fail(2, text);
}

// The progress line on standard error: rewritten on a terminal, once at the
// end in a log.
struct ProgressLine {
  long long ticksTotal = 0;
  bool terminal = platform::ErrorOutputIsTerminal();
  long long lastShown = -1;
  void Show(long long ticksDone, bool last) {
    const long long percent = ticksTotal ? ticksDone * 100 / ticksTotal : 100;
    if (!last && (!terminal || percent == lastShown)) return;
    lastShown = percent;
    std::fprintf(stderr, "%srendered %s of %s (%lld %%)%s", terminal ? "\r" : "",
                 TimeText(ticksDone * TickUs()).c_str(), TimeText(ticksTotal * TickUs()).c_str(),
                 percent, last ? "\n" : "");
    std::fflush(stderr);
  }
};

}  // namespace

long long PlayTicksOfBars(int bars) {
  long long ticks = kLeadInTicks + kStopTicks;
  for (int b = 1; b <= bars; ++b) ticks += tune::kBarColumns * tune::ClockTicks(b);
  return ticks;
}

long long PlayTicksOfRecords(const std::vector<uint8_t>& records) {
  const size_t size = static_cast<size_t>(config::gDerived.PortByteCount) + 1;
  long long ticks = kStopTicks;
  for (size_t r = 0; r + size <= records.size(); r += size) ticks += records[r];
  return ticks;
}

RenderOutcome RenderBars(int bars, const std::string& out, const RenderProgress& progress) {
  return Render(PlayTicksOfBars(bars), out, [&] {
    const int columnBytes = tune::gBarStore.BlockSize / tune::kBarColumns;
    const int n = config::gDerived.PortByteCount;
    long long done = kLeadInTicks;
    SendLeadIn();
    for (int b = 1; b <= bars; ++b) {
      const uint8_t ticks = tune::ClockTicks(b);
      for (int c = 0; c < tune::kBarColumns; ++c) {
        ColumnBytes column{};
        std::copy_n(tune::StoredBar(b) + c * columnBytes, columnBytes, column.begin());
        const PackedColumn packed = PackColumn(column);
        SendPortByte(ticks);
        for (int j = 0; j < n; ++j) SendPortByte(packed.PortBytes[j]);
        done += ticks;
        if (progress) progress(done);
      }
    }
    SendStop();
  });
}

RenderOutcome RenderRecords(const std::vector<uint8_t>& records, const std::string& out,
                            const RenderProgress& progress) {
  return Render(PlayTicksOfRecords(records), out, [&] {
    const size_t size = static_cast<size_t>(config::gDerived.PortByteCount) + 1;
    long long done = 0;
    for (size_t r = 0; r + size <= records.size(); r += size) {
      for (size_t i = 0; i < size; ++i) SendPortByte(records[r + i]);
      done += records[r];
      if (progress) progress(done);
    }
    SendStop();
  });
}

namespace {

std::string GainText(double gain) {
  char text[32];
  std::snprintf(text, sizeof text, gain >= 0.01 ? "%.2f" : "%.4f", gain);
  return text;
}

}  // namespace

std::string ClippingText(const platform::RenderClipping& clipping) {
  if (clipping.Clipped == 0) return {};
  const double percent = 100.0 * static_cast<double>(clipping.Clipped) /
                         static_cast<double>(std::max<long long>(clipping.Samples, 1));
  char share[32];
  if (percent < 0.1)
    std::snprintf(share, sizeof share, "under 0.1 %%");
  else
    std::snprintf(share, sizeof share, "%.1f %%", percent);
  return std::to_string(clipping.Clipped) + " of " + std::to_string(clipping.Samples) +
         " samples clipped (" + share +
         "); the largest gain that would not have clipped: " + GainText(clipping.LargestGain) +
         " (gain in [voice] of TUNEWERK.INI)";
}

std::string ShortClippingText(const platform::RenderClipping& clipping) {
  if (clipping.Clipped == 0) return {};
  return std::to_string(clipping.Clipped) + " clipped: gain " + GainText(clipping.LargestGain) +
         " at most";
}

int RenderCommand(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2)
    return Fail(
        "usage: tunewerk --render FILE [OUT.wav] (a music file .exp or compressed file .asc)");
  std::string base, extension;
  if (std::string why = PlayFileName(args[0], base, extension); !why.empty()) return Fail(why);
  std::string out = args.size() == 2 ? args[1] : files::TypedBaseName(base) + ".wav";
  if (std::string why =
          files::CheckOutputPath(out, {"wav", "flac", "ogg"}, "--render writes an audio file");
      !why.empty())
    return Fail(why);
  if (std::string why = LoadOrgan(); !why.empty()) return Fail(why);  // the profile too
  // A bare name renders the compressed file when there is one, as --play plays it.
  if (extension.empty()) extension = platform::FindFiles(base + ".asc").empty() ? "exp" : "asc";
  const std::string fileName = files::TypedBaseName(base) + "." + extension;

  ProgressLine line;
  RenderOutcome outcome;
  long long ticks = 0;
  if (extension == "asc") {
    std::vector<uint8_t> records;
    if (!LoadCompressedFile(fileName, records)) return 2;
    ticks = PlayTicksOfRecords(records);
    line.ticksTotal = ticks;
    outcome = RenderRecords(records, out, [&](long long done) { line.Show(done, false); });
  } else {
    const int bars = LoadMusicFile(fileName);
    if (bars < 0) return 2;
    ticks = PlayTicksOfBars(bars);
    line.ticksTotal = ticks;
    outcome = RenderBars(bars, out, [&](long long done) { line.Show(done, false); });
  }
  if (!outcome.Why.empty()) return Fail(outcome.Why);
  line.Show(ticks, true);
  const long long us = ticks * TickUs() + platform::kRenderReleaseUs;
  std::printf("%s: %s of sound (%lld frames at %d Hz, stereo) from %s\n", out.c_str(),
              TimeText(us).c_str(), platform::RenderFrame(us), platform::kRenderRate,
              fileName.c_str());
  if (const std::string clipped = ClippingText(outcome.Clipping); !clipped.empty())
    std::printf("%s: %s\n", out.c_str(), clipped.c_str());
  return 0;
}

void RenderWholeTune() {
  const std::string base = files::IsTypedBaseName(tune::gTuneName)
                               ? files::TypedBaseName(tune::gTuneName)
                               : std::string("TUNE");
  const std::string out = base + ".wav";
  screen::DrawBox(9, 9, 50, 14, 2);
  screen::WriteAt("Rendering " + out + " ...", 11, 10, 2);
  const int bars = tune::LastUsedBar();
  RenderOutcome outcome;
  if (bars == 0) {
    outcome.Why = "The tune has no notes to render.";
  } else {
    const long long total = PlayTicksOfBars(bars);
    long long shown = -1;
    outcome = RenderBars(bars, out, [&](long long done) {
      const long long percent = done * 100 / total;
      if (percent / 10 == shown) return;
      shown = percent / 10;
      screen::WriteAt(screen::NumberText(static_cast<int16_t>(percent)) + " %", 11, 11, 15);
    });
  }
  // The box grows by a line that says what clipped.
  const std::string clipped = outcome.Why.empty() ? ShortClippingText(outcome.Clipping) : "";
  const int last = clipped.empty() ? 13 : 14;
  if (!clipped.empty()) {
    screen::DrawBox(9, 9, 50, last + 1, 2);
    screen::WriteAt("Rendering " + out + " ...", 11, 10, 2);
    screen::WriteAt(clipped, 11, 13, 4);
  }
  if (outcome.Why.empty()) {
    screen::WriteAt(screen::NumberText(100) + " %", 11, 11, 15);
    screen::WriteAt(out + " written.", 11, 12, 3);
  } else {
    screen::WriteAt(outcome.Why.substr(0, 38), 11, 12, 4);
  }
  screen::WriteAt("Press a key to continue", 11, last, 3);
  screen::ReadKey();
  screen::TakeWaitingKeys();
}

}  // namespace organ
