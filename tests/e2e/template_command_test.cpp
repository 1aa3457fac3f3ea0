// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --template: the printer stream byte for byte, TUNE.PRN, the
// full-scale PDF read back with the PDF tools, the PDF module loaded only
// for a PDF, lp, and the messages for bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

int KeyOf(int bar, int column) {
  return (bar + column) % 5;
}

// A music file of the small organ: bar b sounds key KeyOf(b, c) in column c.
std::string Tune(int bars, const std::string& title = "Staircase Galop") {
  std::string f(385, '\0');
  f[0] = static_cast<char>(title.size());
  f.replace(1, title.size(), title);
  for (int i = 0; i < 320; ++i) f[62 + i] = 7;
  f[382] = 1;
  for (int b = 1; b <= bars; ++b)
    for (int c = 0; c < 48; ++c) f += static_cast<char>(1 << KeyOf(b, c));
  return f;
}

const std::string kSettings =
    "\x1b"
    "3\x14";

// Character i of a line goes to 10 i + 2, the right-hand mark to 65.
std::string BarLines(int bar) {
  const int widths[] = {12, 22, 32, 42, 52, 65};
  std::string s;
  for (int c = 0; c < 48; ++c) {
    std::string cut = "     .";
    cut[KeyOf(bar, c)] = '0';
    s += ".";
    for (int i = 0; i < 6; ++i) {
      s += "\x1bX";
      s += static_cast<char>(widths[i]);
      s += '\0';
      s += cut[i];
    }
    s += "\r\n";
  }
  return s;
}

::testing::AssertionResult SameBytes(const std::string& got, const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << got.size() << " bytes, expected " << expected.size()
                                       << "; they differ from byte " << at;
}

void WithSmallOrgan(const TempFolder& folder, int bars) {
  folder.Write("TUNEWERK.CON", SmallOrgan());
  folder.Write("TUNE.exp", Tune(bars));
}

// The standard output of a shell command.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

bool HaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A grey picture as pdftoppm writes it (binary PGM).
struct Picture {
  int width = 0, height = 0;
  std::string pixels;
  int At(double xMm, double yMm, int dpi) const {
    const int x = static_cast<int>(std::lround(xMm * dpi / 25.4));
    const int y = static_cast<int>(std::lround(yMm * dpi / 25.4));
    return static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]);
  }
};

Picture ReadPgm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Picture p;
  in >> magic >> p.width >> p.height >> maxValue;
  in.get();
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  in.read(p.pixels.data(), static_cast<std::streamsize>(p.pixels.size()));
  return p;
}

TEST(TemplateCommand, StreamToThePrinterByteForByte) {
  TempFolder folder;
  WithSmallOrgan(folder, 4);
  const std::string printer = (folder.root / "printer.out").string();
  auto run = RunProgramRaw(folder, {"--template", "TUNE", "--bars", "2:2", "--printer", printer});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(SameBytes(TempFolder::ReadPath(printer), kSettings + BarLines(2) + BarLines(3)));
  EXPECT_NE(run.out.find("Template of bars 2 to 3 (96 lines) sent to " + printer),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(folder.Exists("TUNE.pdf"));
  EXPECT_FALSE(folder.Exists("TUNE.PRN"));
}

TEST(TemplateCommand, WithoutAPrinterTheWholeTuneGoesToTunePrn) {
  TempFolder folder;
  folder.Write("TUNEWERK.CON", SmallOrgan("@"));
  folder.Write("TUNE.exp", Tune(3));
  auto run = RunProgramRaw(folder, {"--template", "tune.exp", "--no-pdf"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(SameBytes(folder.Read("TUNE.PRN"),
                        "\x1b@" + kSettings + BarLines(1) + BarLines(2) + BarLines(3)));
  EXPECT_FALSE(folder.Exists("TUNE.pdf"));
  EXPECT_FALSE(folder.Exists("tune.pdf"));
}

TEST(TemplateCommand, SpacingFactorAndBarsPastTheStore) {
  TempFolder folder;
  WithSmallOrgan(folder, 3);
  // Room for 2 bars of 48 bytes: bars 2 and 3 asked, bar 2 printed.
  auto run = RunProgramRaw(folder, {"--template", "TUNE", "--bars", "2:2", "--spacing", "30",
                                    "--no-pdf", "--free-memory", "96"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(SameBytes(folder.Read("TUNE.PRN"),
                        "\x1b"
                        "3\x1e" +
                            BarLines(2)));
}

// Every option takes its value as the next word or after '=': both forms
// give the same stream and the same files.
TEST(TemplateCommand, OptionValuesAfterAnEqualsSign) {
  struct Case {
    std::vector<std::string> spaced, joined;
  };
  const std::vector<Case> cases = {
      {{"--bars", "2:2"}, {"--bars=2:2"}},
      {{"--spacing", "30", "--bars", "1:1"}, {"--spacing=30", "--bars=1:1"}},
      {{"--pdf", "out.pdf", "--bars", "3:1"}, {"--pdf=out.pdf", "--bars=3:1"}},
  };
  for (const Case& c : cases) {
    std::string results[2];
    for (int form = 0; form < 2; ++form) {
      TempFolder folder;
      WithSmallOrgan(folder, 4);
      const std::string printer = (folder.root / "printer.out").string();
      std::vector<std::string> args = {"--template", "TUNE"};
      for (const std::string& a : form == 0 ? c.spaced : c.joined) args.push_back(a);
      if (form == 0) {
        args.insert(args.end(), {"--printer", printer});
      } else {
        args.push_back("--printer=" + printer);
      }
      auto run = RunProgramRaw(folder, args);
      ASSERT_EQ(run.exitCode, 0) << args[2] << ": " << run.err;
      results[form] = TempFolder::ReadPath(printer);
      EXPECT_FALSE(results[form].empty()) << args[2];
      const bool namedPdf = args[2].rfind("--pdf", 0) == 0;
      EXPECT_EQ(folder.Exists("out.pdf"), namedPdf) << args[2];
      EXPECT_EQ(folder.Exists("TUNE.pdf"), !namedPdf) << args[2];
    }
    EXPECT_TRUE(SameBytes(results[0], results[1])) << c.joined[0];
  }
  TempFolder folder;
  WithSmallOrgan(folder, 4);
  auto run = RunProgramRaw(folder, {"--template", "TUNE", "--no-pdf=yes"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--no-pdf takes no value"), std::string::npos) << run.err;
}

TEST(TemplateCommand, FullScalePdfHolesAtTheirKeysPositions) {
  ASSERT_TRUE(HaveTool("pdftoppm") && HaveTool("pdfinfo"))
      << "poppler-utils is needed (make test-deps installs it)";
  TempFolder folder;
  WithSmallOrgan(folder, 1);
  auto run = RunProgramRaw(folder, {"--template", "TUNE", "--no-pdf", "--bars", "1:1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = RunProgramRaw(folder, {"--template", "TUNE", "--pdf", "small.pdf", "--bars", "1:1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string pdf = (folder.work / "small.pdf").string();
  const std::string info = Output("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Staircase Galop"), std::string::npos) << info;

  const int dpi = 200;
  ASSERT_EQ(
      std::system(("pdftoppm -r 200 -gray '" + pdf + "' '" + (folder.root / "page").string() + "'")
                      .c_str()),
      0);
  const Picture page = ReadPgm(folder.root / "page-1.pgm");
  ASSERT_EQ(page.width, 1654);
  // The template starts 10 mm into the sheet plus 12 mm of room for the bar
  // numbers across, and 10 mm plus 18 mm for the head along. Character i of a
  // line is at (10 i + 2) printer units of 1/60 inch from the left margin
  // line; a column is 20 line units of 1/216 inch.
  const double left = 22, top = 28, unit = 25.4 / 60, column = 20 * 25.4 / 216;
  for (int c = 0; c < 48; ++c) {
    const double y = top + (c + 0.5) * column;
    EXPECT_LT(page.At(left, y, dpi), 128) << "left margin line, column " << c;
    EXPECT_LT(page.At(left + 65 * unit, y, dpi), 128) << "right margin line, column " << c;
    for (int key = 0; key < 5; ++key) {
      const int value = page.At(left + (10 * (key + 1) + 2) * unit, y, dpi);
      if (key == KeyOf(1, c))
        EXPECT_LT(value, 64) << "hole of key " << key << " in column " << c;
      else
        EXPECT_GT(value, 192) << "no hole of key " << key << " in column " << c;
    }
  }
  // A picture of the sheet to look at, kept beside the test binaries.
  const std::filesystem::path artifacts =
      std::filesystem::path(TUNEWERK_BINARY).parent_path() / "artifacts";
  std::filesystem::create_directories(artifacts);
  std::system(("pdftoppm -r 60 -png -singlefile '" + pdf + "' '" +
               (artifacts / "template_small").string() + "'")
                  .c_str());
}

TEST(TemplateCommand, ALongTemplateRunsOnOverSheetsWithJoins) {
  ASSERT_TRUE(HaveTool("pdfinfo") && HaveTool("pdftotext"))
      << "poppler-utils is needed (make test-deps installs it)";
  TempFolder folder;
  WithSmallOrgan(folder, 10);
  auto run = RunProgramRaw(folder, {"--template", "TUNE", "--paper", "letter"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string pdf = (folder.work / "TUNE.pdf").string();
  const std::string info = Output("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info;
  // 1151.9 mm of template on 259.4 mm of letter paper with 10 mm joins.
  EXPECT_NE(info.find("Pages:           5\n"), std::string::npos) << info;
  const std::string text = Output("pdftotext '" + pdf + "' -");
  for (int s = 1; s <= 5; ++s)
    EXPECT_NE(text.find("sheet " + std::to_string(s) + " of 5"), std::string::npos) << s;
  for (int bar = 1; bar <= 10; ++bar)
    EXPECT_NE(text.find(std::to_string(bar) + "\n"), std::string::npos) << bar;
  EXPECT_NE(text.find("Organ: Five keys"), std::string::npos);
}

// The words of the sheets' labels and scales, as the PDF tools read them,
// inside the printable area (10 mm from every edge) on every paper.
TEST(TemplateCommand, TheScalesLabelsEndInsideThePrintableArea) {
  ASSERT_TRUE(HaveTool("pdftotext")) << "poppler-utils is needed (make deps)";
  struct Paper {
    const char* name;
    double width, height;  // mm
  };
  const Paper papers[] = {{"a4", 210, 297}, {"letter", 215.9, 279.4}, {"a3", 297, 420}};
  const double point = 72 / 25.4, margin = 10 * point, spare = 0.01;
  for (const Paper& paper : papers) {
    TempFolder folder;
    WithSmallOrgan(folder, 1);
    auto run = RunProgramRaw(folder, {"--template", "TUNE", "--paper", paper.name});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string words =
        Output("pdftotext -bbox '" + (folder.work / "TUNE.pdf").string() + "' -");
    int scales = 0;
    for (size_t at = words.find("<word "); at != std::string::npos;
         at = words.find("<word ", at + 1)) {
      const std::string word = words.substr(at, words.find("</word>", at) - at);
      const std::string text = word.substr(word.find('>') + 1);
      if (text != "mm" && text != "50" && text != "feed") continue;
      auto number = [&](const char* name) {
        return std::atof(word.c_str() + word.find(name) + std::strlen(name) + 2);
      };
      scales += text == "mm";
      EXPECT_GE(number("xMin"), margin - spare) << paper.name << " " << text;
      EXPECT_LE(number("xMax"), paper.width * point - margin + spare) << paper.name << " " << text;
      EXPECT_LE(number("yMax"), paper.height * point - margin + spare) << paper.name << " " << text;
    }
    EXPECT_EQ(scales, 2) << paper.name;  // across and along on the one sheet
  }
}

TEST(TemplateCommand, TheCairoModuleIsLoadedOnlyForAPdf) {
  TempFolder folder;
  WithSmallOrgan(folder, 1);
  auto run = RunProgramRaw(folder, {"--template", "TUNE", "--no-pdf"}, {{"LD_DEBUG", "files"}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err.find("tunewerk-pdf.so"), std::string::npos);
  EXPECT_EQ(run.err.find("libcairo"), std::string::npos);
  run = RunProgramRaw(folder, {"--template", "TUNE"}, {{"LD_DEBUG", "files"}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NE(run.err.find("tunewerk-pdf.so"), std::string::npos);
  EXPECT_NE(run.err.find("libcairo"), std::string::npos);
}

TEST(TemplateCommand, AMissingPdfModuleIsSaidClearly) {
  TempFolder folder;
  WithSmallOrgan(folder, 1);
  // The program alone, without the module beside it.
  const auto lonely = folder.root / "bin" / "tunewerk";
  std::filesystem::create_directories(lonely.parent_path());
  std::filesystem::copy_file(TUNEWERK_BINARY, lonely);
  const std::string command = "cd '" + folder.work.string() + "' && '" + lonely.string() +
                              "' --template TUNE >/dev/null 2>'" + (folder.root / "err").string() +
                              "'";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = TempFolder::ReadPath(folder.root / "err");
  EXPECT_NE(err.find("no PDF: the module tunewerk-pdf.so is missing: it belongs beside the "
                     "program, as " +
                     (lonely.parent_path() / "tunewerk-pdf.so").string()),
            std::string::npos)
      << err;
  EXPECT_TRUE(folder.Exists("TUNE.PRN"));  // the stream went out all the same
  EXPECT_FALSE(folder.Exists("TUNE.pdf"));
}

TEST(TemplateCommand, PrintPdfHandsThePdfToLp) {
  TempFolder folder;
  WithSmallOrgan(folder, 1);
  const auto bin = folder.root / "bin";
  std::filesystem::create_directories(bin);
  const auto log = folder.root / "lp-args";
  {
    std::ofstream lp(bin / "lp");
    lp << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log.string() << "'\n";
  }
  std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
  auto run = RunProgramRaw(folder, {"--template", "TUNE", "--print-pdf"},
                           {{"PATH", bin.string() + ":/usr/bin:/bin"}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(TempFolder::ReadPath(log), "-o\nprint-scaling=none\n--\n./TUNE.pdf\n");
  EXPECT_NE(run.out.find("./TUNE.pdf sent to the default printer"), std::string::npos) << run.out;

  const auto empty = folder.root / "nothing";
  std::filesystem::create_directories(empty);
  run = RunProgramRaw(folder, {"--template", "TUNE", "--print-pdf"}, {{"PATH", empty.string()}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("lp (CUPS) is not installed"), std::string::npos) << run.err;
  EXPECT_TRUE(folder.Exists("TUNE.pdf"));
}

TEST(TemplateCommand, BadInputEndsWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    bool organ;
    std::string tune;  // TUNE.exp, when not empty
    int exitCode;
    std::string message;
  };
  const std::string tune = Tune(2);
  const Case cases[] = {
      {{"--template"}, true, tune, 2, "--template needs the name of a tune"},
      {{"--template", "TUNE", "--bars", "0:2"}, true, tune, 2, "--bars needs FIRST:COUNT"},
      {{"--template", "TUNE", "--bars", "5"}, true, tune, 2, "--bars needs FIRST:COUNT"},
      {{"--template", "TUNE", "--bars", "400:1"},
       true,
       tune,
       2,
       "the first bar 400 is past the last bar 320"},
      {{"--template", "TUNE", "--spacing", "256"}, true, tune, 2, "--spacing needs"},
      {{"--template", "TUNE", "--frobnicate"},
       true,
       tune,
       2,
       "--template does not know the option --frobnicate"},
      {{"--template", "TUNE", "OTHER"}, true, tune, 2, "--template takes one tune, not also OTHER"},
      {{"--template", "../TUNE"}, true, tune, 2, "the tune ../TUNE is not a name"},
      {{"--template", "TUNE", "--paper", "a5"}, true, tune, 2, "--paper a5 is not"},
      {{"--template", "TUNE", "--unit-along-mm", "x"}, true, tune, 2, "--unit-along-mm x is not"},
      {{"--template", "NOPE"},
       true,
       tune,
       1,
       "the music file NOPE.exp cannot be read (File not found.)"},
      {{"--template", "TUNE"}, false, tune, 1, "TUNEWERK.CON: File not found."},
      {{"--template", "TUNE"},
       true,
       tune.substr(0, 385 + 47),
       1,
       "the music file TUNE.exp is not a tune of this organ"},
      {{"--template", "TUNE", "--printer", "/dev/full"},
       true,
       tune,
       1,
       "the template could not go to /dev/full"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    if (c.organ) folder.Write("TUNEWERK.CON", SmallOrgan());
    folder.Write("TUNE.exp", c.tune);
    auto run = RunProgramRaw(folder, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    EXPECT_NE(run.err.find("tunewerk: " + c.message), std::string::npos) << run.err;
  }
}

}  // namespace
