#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

// quira10 --preview-png: one page as the preview draws it, set against the same page of the PDF that
// --print writes on the built-in PDF printer (Letter, 300 dpi, its printable area a quarter inch inside
// the sheet), both seen at one resolution.
namespace quira {
namespace {

using testing::ProgramResult;
using testing::QuiraBinary;
using testing::RunOptions;
using testing::RunProgram;
using testing::TempDir;

// 144 dpi puts the quarter inch of the PDF's margin on whole pixels: 36 of them.
constexpr int kDpi = 144;
constexpr int kMarginPixels = 36;

// Where an image is dark, as a mask: darker than mid grey.
std::vector<bool> Ink(const QImage& image) {
  std::vector<bool> ink(static_cast<std::size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      ink[static_cast<std::size_t>(y) * image.width() + x] = qGray(image.pixel(x, y)) < 128;
  }
  return ink;
}

// The share of the inked pixels of a that have ink of b within a pixel of them, both of size: two
// rasterisers shade the edges of a glyph differently, never by more than a pixel.
double Covered(const std::vector<bool>& a, const std::vector<bool>& b, QSize size) {
  long inked = 0;
  long covered = 0;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      if (!a[static_cast<std::size_t>(y) * size.width() + x]) continue;
      ++inked;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy) {
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx;
          const int v = y + dy;
          found = u >= 0 && v >= 0 && u < size.width() && v < size.height() &&
                  b[static_cast<std::size_t>(v) * size.width() + u];
        }
      }
      if (found) ++covered;
    }
  }
  return inked == 0 ? 0 : static_cast<double>(covered) / static_cast<double>(inked);
}

// How much of either drawing the other one covers: the lesser of the two shares.
double Agreement(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 0;
  const std::vector<bool> inkA = Ink(a);
  const std::vector<bool> inkB = Ink(b);
  return std::min(Covered(inkA, inkB, a.size()), Covered(inkB, inkA, a.size()));
}

class CliPreviewTest : public ::testing::Test {
 protected:
  CliPreviewTest() {
    std::filesystem::create_directory(out_.PathOf("pdf"));
    options_.env["PAPERSIZE"] = "letter";
    options_.env["QUIRA_WININI"] = out_.PathOf("win.ini");
    options_.env["CUPS_SERVER"] = out_.PathOf("no-scheduler.sock");
  }

  std::string Printer() const { return "Test PDF,PDF," + out_.PathOf("pdf"); }

  ProgramResult Preview(const std::string& file, int page, const std::string& png, std::vector<std::string> options) {
    std::vector<std::string> args = {"--preview-png", std::to_string(page), png, file, "--printer", Printer()};
    args.insert(args.end(), options.begin(), options.end());
    return RunProgram(QuiraBinary(), args, options_);
  }

  // Page of the PDF that --print makes of file with options, seen at kDpi, its printable area only.
  QImage PrintedPage(const std::string& file, int page, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--print", file, "--printer", Printer()};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramResult printed = RunProgram(QuiraBinary(), args, options_);
    EXPECT_EQ(printed.exitStatus, 0) << printed.err;
    const std::string pdf = printed.out.substr(0, printed.out.find('\n'));
    const std::string prefix = out_.PathOf("printed" + std::to_string(page));
    const ProgramResult raster =
        RunProgram("/usr/bin/pdftoppm", {"-r", std::to_string(kDpi), "-f", std::to_string(page), "-l",
                                         std::to_string(page), "-png", "-singlefile", pdf, prefix});
    EXPECT_EQ(raster.exitStatus, 0) << raster.err;
    std::filesystem::remove(pdf);
    const QImage sheet(QString::fromStdString(prefix + ".png"));
    return sheet.copy(kMarginPixels, kMarginPixels, sheet.width() - 2 * kMarginPixels,
                      sheet.height() - 2 * kMarginPixels);
  }

  QImage PreviewedPage(const std::string& file, int page, std::vector<std::string> options) {
    const std::string png = out_.PathOf("preview" + std::to_string(page) + ".png");
    options.insert(options.end(), {"--dpi", std::to_string(kDpi)});
    const ProgramResult result = Preview(file, page, png, options);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return QImage(QString::fromStdString(png));
  }

  TempDir in_;
  TempDir out_;
  RunOptions options_;
};

struct SameDrawingCase {
  const char* name;
  const char* file;
  int page;
  std::vector<std::string> options;
};

void PrintTo(const SameDrawingCase& c, std::ostream* out) {
  *out << c.name;
}

class PreviewIsThePrintedPage : public CliPreviewTest, public ::testing::WithParamInterface<SameDrawingCase> {};

// The title line, the columns, the fallback faces, proportional tabs and the last, shorter page: the
// preview's page and the PDF's are one drawing, and a page of other text or the same page moved by a
// fraction of a line are not.
TEST_P(PreviewIsThePrintedPage, AndOtherPagesOrMovedOnesAreNot) {
  const SameDrawingCase& c = GetParam();
  const QImage printed = PrintedPage(c.file, c.page, c.options);
  const QImage preview = PreviewedPage(c.file, c.page, c.options);
  ASSERT_FALSE(printed.isNull());
  ASSERT_FALSE(preview.isNull());
  ASSERT_EQ(preview.size(), printed.size());
  const double same = Agreement(preview, printed);
  EXPECT_GT(same, 0.97);
  // Moved by three pixels, under half a line of the smallest of these layouts.
  const QImage moved = preview.copy(0, -3, preview.width(), preview.height());
  EXPECT_LT(Agreement(moved, printed), 0.9) << "the same page agrees to " << same;
  const QImage shifted = preview.copy(-3, 0, preview.width(), preview.height());
  EXPECT_LT(Agreement(shifted, printed), 0.9);
  const QImage other = PreviewedPage(c.file, c.page == 1 ? 2 : 1, c.options);
  EXPECT_LT(Agreement(other, printed), 0.9);
}

INSTANTIATE_TEST_SUITE_P(
    RealTexts, PreviewIsThePrintedPage,
    ::testing::Values(
        SameDrawingCase{"sample_first", QUIRA_SAMPLE_TEXT, 1, {}},
        SameDrawingCase{"sample_tabs", QUIRA_SAMPLE_TEXT, 1, {"--proportional-tabs"}},
        SameDrawingCase{"stdio_columns_last", "/usr/include/stdio.h", 2, {"--columns", "3"}},
        SameDrawingCase{"gpl_small", "/usr/share/common-licenses/GPL-3", 2, {"--columns", "2", "--candidate", "2"}},
        SameDrawingCase{
            "faces", QUIRA_SAMPLE_TEXT, 2, {"--body-font", "DejaVu Serif", "--title-font", "DejaVu Sans Mono"}}),
    [](const ::testing::TestParamInfo<SameDrawingCase>& info) { return std::string(info.param.name); });

TEST_F(CliPreviewTest, WritesAPngOfThePrintableAreaAtTheResolutionAsked) {
  const std::string png = out_.PathOf("page.png");
  for (const auto& [dpi, landscape, width, height] :
       {std::tuple{96, false, 768, 1008}, std::tuple{300, false, 2400, 3150}, std::tuple{96, true, 1008, 768}}) {
    std::vector<std::string> options;
    if (dpi != 96) options = {"--dpi", std::to_string(dpi)};
    if (landscape) options.push_back("--landscape");
    const ProgramResult result = Preview(QUIRA_SAMPLE_TEXT, 1, png, options);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), QSize(width, height)) << dpi << (landscape ? " landscape" : "");
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, dpi, 1);
  }
}

TEST_F(CliPreviewTest, APageThatDoesNotPrintIsAnErrorAndWritesNothing) {
  const std::string png = out_.PathOf("none.png");
  const ProgramResult result = Preview(QUIRA_SAMPLE_TEXT, 40, png, {});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("there is no page 40 (the document prints on"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(CliPreviewTest, AFolderThatCannotBeWrittenIsAnError) {
  const ProgramResult result = Preview(QUIRA_SAMPLE_TEXT, 1, out_.PathOf("missing/page.png"), {});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("missing/page.png"), std::string::npos) << result.err;
}

// The image is written as -o writes a PDF: into a device, through a link to the file it leads to, and
// a file replaced keeps its mode.
TEST_F(CliPreviewTest, TheImageGoesIntoDevicesAndThroughLinks) {
  const std::string file = out_.PathOf("kept.png");
  std::filesystem::create_symlink("kept.png", out_.PathOf("link.png"));
  out_.Write("kept.png", "an older file");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const ProgramResult linked = Preview(QUIRA_SAMPLE_TEXT, 1, out_.PathOf("link.png"), {"--dpi", "20"});
  ASSERT_EQ(linked.exitStatus, 0) << linked.err;
  EXPECT_TRUE(std::filesystem::is_symlink(out_.PathOf("link.png")));
  EXPECT_FALSE(QImage(QString::fromStdString(file)).isNull());
  EXPECT_EQ(std::filesystem::status(file).permissions(), static_cast<std::filesystem::perms>(0640));
  if (::geteuid() != 0) GTEST_SKIP() << "only root may make device nodes";
  const std::string device = out_.PathOf("null");
  ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  const ProgramResult written = Preview(QUIRA_SAMPLE_TEXT, 1, device, {"--dpi", "20"});
  ASSERT_EQ(written.exitStatus, 0) << written.err;
  EXPECT_TRUE(std::filesystem::is_character_file(device));
}

struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

TEST_F(CliPreviewTest, WrongUseIsAUsageError) {
  const std::vector<UsageCase> cases = {
      {{"--preview-png"}, "--preview-png needs PAGE and OUT.png"},
      {{"--preview-png", "1"}, "--preview-png needs PAGE and OUT.png"},
      {{"--preview-png", "0", "a.png", "f"}, "--preview-png takes a page number from 1 to 32767, not '0'"},
      {{"--preview-png", "x", "a.png", "f"}, "--preview-png takes a page number from 1 to 32767, not 'x'"},
      {{"--preview-png", "1", "a.png"}, "--preview-png takes exactly one FILE"},
      {{"--preview-png", "1", "a.png", "f", "g"}, "--preview-png takes exactly one FILE"},
      {{"--preview-png", "1", "a.png", "f", "--dpi", "5"}, "--dpi takes dots per inch from 10 to 600, not '5'"},
      {{"--list", "f", "--dpi", "100"}, "--dpi goes with --preview-png"},
      {{"--print", "f", "--preview-png", "1", "a.png"}, "--preview-png cannot be combined with another mode"},
  };
  for (const UsageCase& c : cases) {
    const ProgramResult result = RunProgram(QuiraBinary(), c.args, options_);
    EXPECT_EQ(result.exitStatus, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace quira
