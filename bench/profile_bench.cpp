// What a profile with a huge device entry costs to read: the reader keeps what a line may hold and skips
// the rest, so a 100 MB value costs its reading time and a few kilobytes, not a copy of the value.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/profile.h"

namespace quira {
namespace {

constexpr std::size_t kValueBytes = 100 * 1024 * 1024;

long PeakRssKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ReadAProfileWithA100MbDeviceValue(benchmark::State& state) {
  char pattern[] = "/tmp/quira10-bench-XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  const std::string profile = folder + "/win.ini";
  {
    std::ofstream out(profile, std::ios::binary);
    out << "[windows]\ndevice=";
    const std::string piece(1024 * 1024, 'x');
    for (std::size_t written = 0; written < kValueBytes; written += piece.size()) out << piece;
    out << "\n";
  }
  const platform::Profile named = platform::Profile::Named(profile);
  const long before = PeakRssKb();
  for (auto _ : state) {
    platform::ProfileString read = named.Read("windows", "device");
    benchmark::DoNotOptimize(read);
  }
  // The growth of the process's peak memory while the profile was read, in megabytes.
  state.counters["peak_growth_mb"] = static_cast<double>(PeakRssKb() - before) / 1024;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kValueBytes));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadAProfileWithA100MbDeviceValue)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quira

BENCHMARK_MAIN();
