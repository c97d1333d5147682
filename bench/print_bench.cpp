// How long the program takes to print a long plain text to a PDF file: load, fit, render, write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/session.h"
#include "platform/message_box.h"
#include "platform/qt/install.h"
#include "print/print_job.h"
#include "silent_host.h"

namespace quira {
namespace {

constexpr int kLines = 16000;

// A program listing's worth of lines: varied lengths, indentation and tabs.
std::string MakeText() {
  std::string text;
  for (int i = 1; i <= kLines; ++i) {
    text += std::string(static_cast<std::size_t>(i % 4) * 2, ' ');
    text += "line " + std::to_string(i) + "\tvalue = " + std::to_string(i * 7919 % 100003);
    text += i % 5 == 0 ? "  // a comment that makes this line longer than the others\n" : "\n";
  }
  return text;
}

struct Fixture {
  Fixture() {
    char pattern[] = "/tmp/quira10-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    file = folder + "/listing.txt";
    std::ofstream(file) << MakeText();
    std::filesystem::create_directory(folder + "/out");
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
  std::string folder;
  std::string file;
};

void BM_PrintSixteenThousandLinesToPdf(benchmark::State& state) {
  Fixture fixture;
  platform::MessageRecorder messages;
  platform::SystemPlatform system(platform::Profile::FromEnvironment());
  system.platform().set_presenter(&messages);
  Session session(system.platform(), [&] { return "Bench,PDF," + fixture.folder + "/out"; });
  SilentHost host;
  // The column count that a listing of this length is printed with, so that each page carries much text.
  session.settings.columns = static_cast<std::int16_t>(state.range(0));
  int pages = 0;
  for (auto _ : state) {
    session.Load(fixture.file);
    session.ComputeFitTable();
    pages = session.table.selectedRow()->pages;
    if (session.Print(host, "listing.txt") != 0) state.SkipWithError("the job failed");
    state.PauseTiming();
    std::filesystem::remove(host.last);
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["lines/s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
  if (!messages.messages().empty()) state.SkipWithError(messages.messages().front().text.c_str());
}
BENCHMARK(BM_PrintSixteenThousandLinesToPdf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quira

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
