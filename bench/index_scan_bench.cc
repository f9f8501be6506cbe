// The index scan of the name filters: a whole index of 32,000 records
// searched for a sender who wrote 1 % of the messages, and in the other
// forms, from memory (the reads themselves are timed by bench/run).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/message_maker.h"
#include "export/index_scan.h"
#include "export/message_filter.h"
#include "msgbase/index_record.h"
#include "support/file_results.h"
#include "support/memory_file.h"

namespace quill::bench {
namespace {

constexpr int32_t kRecords = 32000;

// The index of a conference of kRecords messages made by MessageMaker.
std::string IndexBytes() {
  const MessageMaker maker(1);
  std::string bytes(kRecords * IndexRecord::kEncodedLength, '\0');
  for (int32_t k = 0; k < kRecords; ++k) {
    const MessageSpec message = maker.Make(k, kRecords);
    IndexRecord record;
    record.headerOffset = 128 + 2176 * k;
    record.messageNumber = k + 1;
    record.toName.Set(message.toName);
    record.fromName.Set(message.fromName);
    record.status = static_cast<uint8_t>(message.status);
    record.EncodeTo(
        reinterpret_cast<uint8_t*>(bytes.data() + size_t{IndexRecord::kEncodedLength} * k));
  }
  return bytes;
}

// Every hit of `settings`' filters from the first record to the last, as the
// export's message loop takes them.
void ScanAll(benchmark::State& state, const RunSettings& settings) {
  MemoryFile index(IndexBytes());
  const NameFilters filters = MakeNameFilters(settings, "THE SYSOP");
  int64_t hits = 0;
  for (auto _ : state) {
    IndexScan scan(index, filters);
    for (int64_t hit = scan.FindFrom(1); hit != 0; hit = scan.FindFrom(hit + 1)) ++hits;
  }
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * testing::Count(index.Length()));
}

RunSettings Filters(std::string fromOrTo, std::string from, std::string to) {
  RunSettings settings;
  settings.fromOrToFilter = std::move(fromOrTo);
  settings.fromFilter = std::move(from);
  settings.toFilter = std::move(to);
  return settings;
}

void BM_IndexScanFrom(benchmark::State& state) { ScanAll(state, Filters("", kRareSender, "")); }
BENCHMARK(BM_IndexScanFrom);

void BM_IndexScanTo(benchmark::State& state) { ScanAll(state, Filters("", "", "MARY SMITH")); }
BENCHMARK(BM_IndexScanTo);

void BM_IndexScanFromOrTo(benchmark::State& state) { ScanAll(state, Filters(kRareSender, "", "")); }
BENCHMARK(BM_IndexScanFromOrTo);

void BM_IndexScanFromAndTo(benchmark::State& state) {
  ScanAll(state, Filters("", kRareSender, "ALL"));
}
BENCHMARK(BM_IndexScanFromAndTo);

}  // namespace
}  // namespace quill::bench
