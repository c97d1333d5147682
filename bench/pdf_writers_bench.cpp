// The same job printed through either PDF writer, so that a whole process of each can be timed side by
// side: QPdfWriter, the print path, and cairo's PDF surface. Both draw what the text renderer draws, with
// Qt's fonts, glyphs and advances; they differ only in what writes the PDF.
//
//   pdf_writers_bench qt|cairo FILE OUT.pdf [--columns N] [--candidate K]
//
// Letter paper, a quarter inch inside its edges, 300 dots an inch; the default candidate unless told
// (K counts from 1, as quira10's --candidate).
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/session.h"
#include "cairo_pdf_job.h"
#include "fit/fit_table.h"
#include "platform/driver.h"
#include "platform/message_box.h"
#include "platform/qt/install.h"
#include "platform/qt/pdf_job.h"
#include "print/print_job.h"
#include "silent_host.h"

namespace quira {
namespace {

enum class Writer { Qt, Cairo };

// Writes the job to one file, as the PDF printer does, without its care for names and full disks.
class FileSink final : public platform::JobSink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  ~FileSink() override { Discard(); }
  int Begin(std::string_view) override {
    file_ = std::fopen(path_.c_str(), "wb");
    return file_ != nullptr ? 1 : platform::SP_ERROR;
  }
  int Write(const char* data, std::size_t size) override {
    return std::fwrite(data, 1, size, file_) == size ? 0 : platform::SP_ERROR;
  }
  int Finish() override {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed ? 1 : platform::SP_ERROR;
  }
  void Discard() override {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }
  std::string Description() const override { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

class BenchDriver final : public platform::Driver {
 public:
  BenchDriver(Writer writer, std::string out) : writer_(writer), out_(std::move(out)) {
    format_.widthPoints = 612;
    format_.heightPoints = 792;
    format_.marginsPoints = QMarginsF(18, 18, 18, 18);
    format_.dpi = 300;
  }
  std::unique_ptr<platform::InfoContext> CreateIC(std::string_view, std::string_view) override {
    return std::make_unique<platform::FormatInfoContext>(format_);
  }
  std::unique_ptr<platform::PrinterDC> CreateDC(std::string_view, std::string_view) override {
    auto sink = std::make_unique<FileSink>(out_);
    if (writer_ == Writer::Cairo) {
      return std::make_unique<platform::CairoPdfJobDC>(format_, std::move(sink), platform::PdfJobDC::Title::JobName);
    }
    return std::make_unique<platform::PdfJobDC>(format_, std::move(sink), platform::PdfJobDC::Title::JobName);
  }
  std::optional<platform::DeviceMode> CurrentMode(std::string_view, std::string_view) override { return {}; }
  platform::SetupChoices Choices(std::string_view, std::string_view) override { return {}; }
  bool ApplyMode(std::string_view, std::string_view, const platform::DeviceMode&) override { return false; }

 private:
  Writer writer_;
  std::string out_;
  platform::PageFormat format_;
};

int Run(int argc, char** argv) {
  if (argc < 4 || (std::strcmp(argv[1], "qt") != 0 && std::strcmp(argv[1], "cairo") != 0)) {
    std::cerr << "usage: pdf_writers_bench qt|cairo FILE OUT.pdf [--columns N] [--candidate K]\n";
    return 2;
  }
  const Writer writer = std::strcmp(argv[1], "cairo") == 0 ? Writer::Cairo : Writer::Qt;
  int columns = 1;
  int candidate = -1;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (option == "--columns") columns = value;
    if (option == "--candidate") candidate = value;
  }
  platform::SystemPlatform system(platform::Profile::FromEnvironment());
  BenchDriver driver(writer, argv[3]);
  system.platform().AddDriver("BENCH", driver);
  Session session(system.platform(), [] { return std::string("Bench,BENCH,bench"); });
  session.settings.columns = static_cast<std::int16_t>(columns);
  if (session.Load(argv[2]) != 0) return 1;
  session.ComputeFitTable();
  if (candidate >= 1) SelectFitRow(session.table, static_cast<std::int16_t>(candidate - 1));
  SilentHost host;
  return session.Print(host, "bench") == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quira

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return quira::Run(argc, argv);
}
