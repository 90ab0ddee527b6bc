// What the end of a run and every change of the library cost: a session of 10^8 letters written
// and read, set against writing the same bytes in one piece; and a change of a large library
// merged with another window's changes, set against the paired write alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "functions/library.h"
#include "functions/session.h"

namespace {

namespace fs = std::filesystem;

fs::path TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "trel-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// 10^8 letters in all: an operand of half of them and a hundred history lines of the rest.
trel::Session LargeSession() {
  trel::Session s;
  s.folder = "/home/ana/TrelKalkulator";
  s.operands[0].text.assign(50'000'000, 'a');
  for (int i = 0; i < 100; ++i) s.operands[1].history.emplace_back(500'000, 'b');
  s.log.assign(1000, std::string(240, 'l'));
  return s;
}

std::size_t Letters(const trel::Session& s) {
  std::size_t n = 0;
  for (const auto& operand : s.operands) {
    n += operand.text.size();
    for (const auto& line : operand.history) n += line.size();
  }
  return n;
}

void BM_SessionWrite(benchmark::State& state) {
  const fs::path folder = TempFolder();
  const trel::Session s = LargeSession();
  for (auto _ : state) {
    const trel::SessionWrite written = trel::WriteSessionFile(folder / "s.session", s);
    if (!written.ok) state.SkipWithError("the session could not be written");
  }
  state.counters["letters"] = static_cast<double>(Letters(s));
  fs::remove_all(folder);
}
BENCHMARK(BM_SessionWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The floor: the same number of bytes in one write, flushed to the disk, renamed into place.
void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
  const fs::path folder = TempFolder();
  const std::string bytes(101'000'000, 'a');
  for (auto _ : state) {
    const fs::path temp = folder / "plain.tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    fs::rename(temp, folder / "plain");
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SessionRead(benchmark::State& state) {
  const fs::path folder = TempFolder();
  const trel::Session s = LargeSession();
  trel::WriteSessionFile(folder / "s.session", s);
  for (auto _ : state) {
    trel::SessionRead read = trel::ReadSessionFile(folder / "s.session", s.folder);
    benchmark::DoNotOptimize(read.session.operands[0].text.data());
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_SessionRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A library of range(0) functions: another window added one and deleted one since this one read
// the files; this one adds one. The merge reads both files, matches, and writes the pair.
void WriteLibrary(const fs::path& folder, int size, bool changed) {
  std::ofstream names(folder / "names.txt", std::ios::binary);
  std::ofstream funcs(folder / "funcs.txt", std::ios::binary);
  for (int i = 0; i < size; ++i) {
    if (changed && i == size / 2) continue;
    names << "f" << i << "\r\n";
    funcs << "e(d(" << i << "))\r\n";
  }
  if (changed) names << "other\r\n", funcs << "e(1)\r\n";
}

void BM_MergedChange(benchmark::State& state) {
  const fs::path folder = TempFolder();
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    WriteLibrary(folder, size, false);
    trel::FunctionLibrary lib;
    lib.Load(folder);
    WriteLibrary(folder, size, true);
    lib.Add("mine", "d(1)");
    state.ResumeTiming();
    if (lib.Sync().status != trel::SaveStatus::kSaved) state.SkipWithError("not saved");
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_MergedChange)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The straightforward form: the whole list written, nothing read or merged.
void BM_PairedWriteAlone(benchmark::State& state) {
  const fs::path folder = TempFolder();
  const fs::path other = TempFolder();
  const int size = static_cast<int>(state.range(0));
  WriteLibrary(folder, size, false);
  trel::FunctionLibrary lib;
  lib.Load(folder);
  lib.Add("mine", "d(1)");
  for (auto _ : state) {
    if (lib.Save(other).status != trel::SaveStatus::kSaved) state.SkipWithError("not saved");
  }
  fs::remove_all(folder);
  fs::remove_all(other);
}
BENCHMARK(BM_PairedWriteAlone)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The match alone, on lists that differ in k places spread over them.
void BM_MatchEntries(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int changes = static_cast<int>(state.range(1));
  std::vector<trel::StoredFunction> before;
  std::vector<trel::StoredFunction> after;
  for (int i = 0; i < size; ++i) {
    before.push_back({std::string("f").append(std::to_string(i)), "e(1)"});
    if (changes == 0 || i % (size / changes) != 0) after.push_back(before.back());
  }
  for (int k = 0; k < changes; ++k) {
    after.push_back({std::string("new").append(std::to_string(k)), "d(1)"});
  }
  for (auto _ : state) benchmark::DoNotOptimize(trel::MatchEntries(before, after));
}
BENCHMARK(BM_MatchEntries)
    ->Args({10'000, 2})
    ->Args({10'000, 100})
    ->Args({10'000, 1000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
