// SPDX-License-Identifier: GPL-2.0-or-later
// --cut, --check and --repair: the book of a music file of the working folder.
#include "printing/book_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "files/file_names.h"
#include "files/save_bytes.h"
#include "organ/organ_commands.h"
#include "platform/command_failure.h"
#include "platform/cp437.h"
#include "platform/cut/cut_writer.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "printing/book_check.h"
#include "printing/book_drawing.h"
#include "printing/book_in_force.h"
#include "printing/book_music.h"
#include "printing/pdf_template.h"
#include "printing/printing_commands.h"
#include "screen/messages.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"

namespace printing {

namespace {

constexpr double kMostColumnMm = 1000;  // as column-length may give it

constexpr const char* kNoKeyplate =
    "the organ of TUNEWERK.CON has no keyplate holes, so its book has no tracks; set its "
    "printer up with tunewerk setup";

using platform::Fail;

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

bool ParseBed(const std::string& text, Bed& bed) {
  const size_t x = Lower(text).find('x');
  if (x == std::string::npos) return false;
  auto number = [](const std::string& s, double& v) {
    if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789.") != std::string::npos)
      return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && v >= 10 && v <= 100000;
  };
  return number(text.substr(0, x), bed.widthMm) && number(text.substr(x + 1), bed.heightMm);
}

struct Request {
  std::string command;  // "--cut", "--check", "--repair"
  std::string tune;     // base name as the folder spells it
  std::string out;      // --repair's OUT
  bool hasBars = false;
  long first = 1, count = 1;
  std::string svg, dxf;
  bool hasBed = false;
  Bed bed;
  bool geometry = false;
};

std::string Usage(const std::string& command) {
  if (command == "--cut")
    return "usage: tunewerk --cut TUNE [--bars FIRST:COUNT] [--svg OUT.svg] [--dxf OUT.dxf] "
           "[--bed WxH]";
  if (command == "--check") return "usage: tunewerk --check TUNE [--bars FIRST:COUNT] [--geometry]";
  return "usage: tunewerk --repair TUNE [OUT.exp]";
}

// An empty message when the words make a request.
std::string ParseRequest(const std::vector<std::string>& args, Request& r) {
  const bool cut = r.command == "--cut", check = r.command == "--check";
  for (size_t i = 0; i < args.size(); ++i) {
    OptionWord word = SplitOptionWord(args[i]);
    const std::string& arg = word.Name;
    std::string& value = word.Value;
    const bool hasValue = word.Joined;
    auto take = [&]() { return OptionValue(args, i, word); };
    if (arg == "--bars" && (cut || check)) {
      if (!take() || !ParseBars(value, r.first, r.count)) return kBarsNeeded;
      r.hasBars = true;
    } else if ((arg == "--svg" || arg == "--dxf") && cut) {
      const bool svg = arg == "--svg";
      if (!take()) return arg + " needs the name of the " + (svg ? "SVG" : "DXF") + " file";
      if (std::string why =
              files::CheckOutputPath(value, {svg ? "svg" : "dxf"}, arg + " writes a cut file");
          !why.empty())
        return why;
      (svg ? r.svg : r.dxf) = value;
    } else if (arg == "--bed" && cut) {
      if (!take() || !ParseBed(value, r.bed))
        return "--bed needs WIDTHxHEIGHT, the cutter's bed in millimetres (each 10 to 100000)";
      r.hasBed = true;
    } else if (arg == "--geometry" && check && !hasValue) {
      r.geometry = true;
    } else if (arg.rfind("--", 0) == 0) {
      return r.command + " does not know the option " + args[i];
    } else if (r.tune.empty()) {
      r.tune = arg;
    } else if (r.command == "--repair" && r.out.empty()) {
      r.out = arg;
    } else {
      return r.command + " takes one tune, not also " + arg;
    }
  }
  if (r.tune.empty()) return r.command + " needs the name of a tune";
  if (std::string why = TuneOfCommand(r.tune); !why.empty()) return why;
  if (!r.out.empty()) return files::CheckOutputName(r.out, "exp", "--repair writes a music file");
  return "";
}

// The organ (with its profile, whose problems the loading names) and the
// tune. The bars read, or -1 after a message.
int LoadTune(const Request& r) {
  if (std::string why = organ::LoadOrgan(); !why.empty()) {
    Fail(2, why);
    return -1;
  }
  return organ::LoadMusicFile(r.tune + ".exp");
}

// The bars to work on: --bars up to the tune's last bar (saying so when it
// asks for more), else the whole tune; bars past the music would be blank
// card. False after a message.
bool BarsOf(const Request& r, int& first, int& last) {
  const std::string file = r.tune + ".exp";
  const int lastBar = tune::LastUsedBar();
  if (lastBar == 0) {
    Fail(2, file + " holds no notes: " +
                (r.command == "--check" ? "no book to check"
                 : r.command == "--cut" ? "no book to cut"
                                        : "no book to make"));
    return false;
  }
  if (!r.hasBars) {
    first = 1, last = lastBar;
    return true;
  }
  if (r.first > lastBar) {
    Fail(2, "the first bar " + std::to_string(r.first) + " is past the last bar " +
                std::to_string(lastBar) + " of " + file);
    return false;
  }
  first = static_cast<int>(r.first);
  last = static_cast<int>(std::min<long>(r.first + r.count - 1, lastBar));
  if (r.first + r.count - 1 > lastBar)
    std::fprintf(stderr, "tunewerk: %s ends at bar %d: bars %d to %d are taken\n", file.c_str(),
                 lastBar, first, last);
  return true;
}

std::string TitleOf() {
  return platform::Utf8Of(tune::gTuneHeader.Title.empty() ? tune::gTuneName
                                                          : tune::gTuneHeader.Title);
}

// The words parsed into r and the page options checked: 0, or the exit code
// after a message.
int Begin(const char* command, const std::vector<std::string>& args, Request& r) {
  r.command = command;
  if (std::string error = ParseRequest(args, r); !error.empty())
    return Fail(2, error + "\n" + Usage(r.command));
  std::string error;
  if (printing::PdfSettings s; !printing::PdfSettingsFromOptions(platform::GetOptions(), s, error))
    return Fail(2, error);
  return 0;
}

// The organ, the tune, the bars to work on and the book's geometry for --cut
// and --check: 0, or the exit code after a message.
int LoadBook(const Request& r, int& first, int& last, BookGeometry& g) {
  if (LoadTune(r) < 0) return 2;
  if (!BarsOf(r, first, last)) return 2;
  g = BookGeometryInForce();
  if (g.Tracks < 1) return Fail(2, kNoKeyplate);
  return 0;
}

// The name of a new file beside the tune, as the folder spells it when it is there.
std::string BesideTune(const std::string& tune, const std::string& ending) {
  const std::vector<std::string> found = platform::FindFiles(tune + ending);
  return found.empty() ? tune + ending : found.front();
}

// " in 3 pieces for the bed, cut through 1 hole at 300 mm and 2 holes at
// 600 mm": where the maker joins the parts of a hole end to end.
std::string BedSummary(const BedPieces& pieces) {
  std::string text = " in " + std::to_string(pieces.Count) +
                     (pieces.Count == 1 ? " piece" : " pieces") + " for the bed";
  const size_t n = pieces.SplitCuts.size();
  for (size_t i = 0; i < n; ++i) {
    const SplitCut& cut = pieces.SplitCuts[i];
    text += i == 0 ? ", cut through " : i + 1 == n ? " and " : ", ";
    text += std::to_string(cut.Holes) + (cut.Holes == 1 ? " hole" : " holes") + " at " +
            Millimetres(cut.X) + " mm";
  }
  return text;
}

// The file of piece k (1 up) of count: "BOOK-01.svg" for BOOK.svg, as many
// digits as the count needs and at least two.
std::string PieceName(const std::string& name, int k, int count) {
  const size_t dot = name.rfind('.');
  const int digits = std::max<int>(2, static_cast<int>(std::to_string(count).size()));
  std::string number = std::to_string(k);
  number.insert(0, digits - number.size(), '0');
  return name.substr(0, dot) + "-" + number + name.substr(dot);
}

// Pieces of an earlier cut into more pieces, which a maker could take for
// pieces of this one: named, not removed.
void SayLeftoverPieces(const std::string& name, int count) {
  std::vector<std::string> left;
  for (int k = count + 1;; ++k) {
    const std::vector<std::string> found = platform::FindFiles(PieceName(name, k, count));
    if (found.empty()) break;
    left.push_back(found.front());
  }
  if (left.empty()) return;
  std::string names;
  for (size_t i = 0; i < left.size(); ++i)
    names += (i == 0 ? "" : i + 1 == left.size() ? " and " : ", ") + left[i];
  std::fprintf(stderr, "tunewerk: %s %s left from an earlier cut: %s no piece of this one\n",
               names.c_str(), left.size() == 1 ? "is" : "are", left.size() == 1 ? "it is" : "they are");
}

}  // namespace

int CutCommand(const std::vector<std::string>& args) {
  Request r;
  if (int code = Begin("--cut", args, r); code != 0) return code;
  std::string error;
  int first = 1, last = 1;
  BookGeometry g;
  if (int code = LoadBook(r, first, last, g); code != 0) return code;
  // Holes that touch or leave the card make no book: the cutter would spoil
  // the card, and a writer may leave off what lies past the sheet.
  if (const std::vector<std::string> problems = CutProblems(g); !problems.empty()) {
    for (const std::string& problem : problems)
      std::fprintf(stderr, "tunewerk: the book: %s\n", problem.c_str());
    return Fail(1, "the book's figures make no book that can be cut: nothing written");
  }
  const BookMusic music = StoredMusic(first, last);
  if (std::string why = ColumnTooLong(g, music); !why.empty()) return Fail(2, why);
  platform::cut::Drawing drawing = BuildCutDrawing(g, music, CutInputInForce(TitleOf(), g));
  const BookLayout layout = LayOut(g, music);
  BedPieces pieces;
  std::vector<platform::cut::Drawing> bedPieces;
  if (r.hasBed && !SplitForBed(drawing, g, layout, r.bed, bedPieces, pieces, error))
    return Fail(2, error);
  std::vector<std::pair<std::string, platform::cut::Format>> outputs;
  if (!r.svg.empty()) outputs.push_back({r.svg, platform::cut::Format::Svg});
  if (!r.dxf.empty()) outputs.push_back({r.dxf, platform::cut::Format::Dxf});
  if (outputs.empty())
    outputs = {{BesideTune(r.tune, ".svg"), platform::cut::Format::Svg},
               {BesideTune(r.tune, ".dxf"), platform::cut::Format::Dxf}};
  const std::string book = "bars " + std::to_string(first) + " to " + std::to_string(last) + ", " +
                           Millimetres(layout.length) + " mm long (" +
                           std::to_string(layout.pages) +
                           (layout.pages == 1 ? " page of " : " pages of ") +
                           Millimetres(g.PageLength.Value) + " mm)";
  for (const auto& [name, format] : outputs) {
    size_t size = 0;
    if (!r.hasBed) {
      if (!WriteCutFile(drawing, format, name, size, error)) return Fail(1, error);
      std::printf("%s: %s, %zu bytes\n", name.c_str(), book.c_str(), size);
      continue;
    }
    // One file a piece, each listed with its length and where it lies.
    const int count = pieces.Count;
    const std::string firstName = PieceName(name, 1, count);
    std::printf("%s: %s%s\n",
                (count == 1 ? firstName : firstName + " to " + PieceName(name, count, count))
                    .c_str(),
                book.c_str(), BedSummary(pieces).c_str());
    for (int k = 1; k <= count; ++k) {
      const std::string pieceName = PieceName(name, k, count);
      if (!WriteCutFile(bedPieces[k - 1], format, pieceName, size, error)) return Fail(1, error);
      const BedPiece& piece = pieces.Pieces[k - 1];
      std::printf("%s: piece %d of %d, %s mm long (%s to %s mm of the book), %zu bytes\n",
                  pieceName.c_str(), k, count, Millimetres(piece.To - piece.From).c_str(),
                  Millimetres(piece.From).c_str(), Millimetres(piece.To).c_str(), size);
    }
    SayLeftoverPieces(name, count);
  }
  return 0;
}

int CheckCommand(const std::vector<std::string>& args) {
  Request r;
  if (int code = Begin("--check", args, r); code != 0) return code;
  int first = 1, last = 1;
  BookGeometry g;
  if (int code = LoadBook(r, first, last, g); code != 0) return code;
  if (r.geometry) {
    for (const std::string& line : BookGeometryLines(g)) std::printf("%s\n", line.c_str());
    std::printf("%s\n", KerfLine(config::gProfile.Book).c_str());
  }
  const BookMusic music = StoredMusic(first, last);
  const std::vector<std::string> names =
      TrackNames(config::gConfig, config::gDerived, config::gProfile, g.Tracks);
  const std::vector<std::string> problems = CutProblems(g);
  for (const std::string& problem : problems) std::printf("the book: %s\n", problem.c_str());
  const std::vector<Finding> findings = CheckBook(g, music);
  for (const Finding& f : findings) std::printf("%s\n", FindingText(f, g, music, names).c_str());
  const size_t found = findings.size() + problems.size();
  std::printf("%s.exp, bars %d to %d: %s\n", r.tune.c_str(), first, last,
              found == 0 ? "the book needs nothing"
                         : (std::to_string(found) +
                            (found == 1 ? " place needs care" : " places need care"))
                               .c_str());
  return found == 0 ? 0 : 1;
}

int RepairCommand(const std::vector<std::string>& args) {
  Request r;
  if (int code = Begin("--repair", args, r); code != 0) return code;
  std::string error;
  const int bars = LoadTune(r);
  if (bars < 0) return 2;
  const std::string in = r.tune + ".exp";
  const std::string out = r.out.empty() ? in : r.out;
  const RepairSummary summary =
      RepairBars(tune::StoredBar(1), bars, tune::gTuneHeader.ClockTicks.data());
  for (const std::string& text : summary.Unmended)
    std::fprintf(stderr, "tunewerk: not mended: %s\n", text.c_str());

  // The file's own bytes with its bars replaced: the header and any bars
  // past the bar store stay exactly as they were.
  if (summary.ColumnsCleared > 0 || Lower(out) != Lower(in)) {
    std::vector<uint8_t> bytes;
    platform::DosFile file;
    platform::OpenRead(file, in);
    bytes = file.buffer;
    platform::Close(file);
    if (int code = platform::TakeIoCode()) return Fail(2, in + ": " + screen::IoErrorText(code));
    const size_t barBytes = static_cast<size_t>(bars) * tune::gBarStore.BlockSize;
    if (bytes.size() >= tune::kTuneHeaderSize + barBytes)
      std::copy_n(tune::StoredBar(1), barBytes, bytes.begin() + tune::kTuneHeaderSize);
    if (!files::SaveBytes(out, bytes, error)) return Fail(1, error);
  }
  std::printf("%s: %d %s mended (%d %s of holes shortened), %zu not mended\n", out.c_str(),
              summary.Mended, summary.Mended == 1 ? "gap" : "gaps", summary.ColumnsCleared,
              summary.ColumnsCleared == 1 ? "column" : "columns", summary.Unmended.size());
  return summary.Unmended.empty() ? 0 : 1;
}

int LoadBookOfTune(const std::string& command, const std::string& tune, bool hasBars, long first,
                   long count, int& firstBar, int& lastBar, BookGeometry& geometry) {
  Request r;
  r.command = command;
  r.tune = tune;
  r.hasBars = hasBars;
  r.first = first, r.count = count;
  return LoadBook(r, firstBar, lastBar, geometry);
}

std::string ColumnTooLong(const BookGeometry& g, const BookMusic& music) {
  // A book's speed and clock tick can make columns of metres: a cut file of a
  // few such bars would run to hundreds of megabytes.
  for (size_t b = 0; b < music.BarTicks.size(); ++b)
    if (const double mm = ColumnLengthOf(g, music.BarTicks[b]); mm > kMostColumnMm)
      return "a column of bar " + std::to_string(music.FirstBar + static_cast<int>(b)) + " is " +
             Millimetres(mm) + " mm long, more than the " + Millimetres(kMostColumnMm) +
             " mm a book's column may be: nothing written";
  return "";
}

}  // namespace printing
