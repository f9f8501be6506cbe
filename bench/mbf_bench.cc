// The MBF codec: every message number, counter and read pointer of a message
// base passes through it, once or twice per exported message.
#include <benchmark/benchmark.h>

#include <vector>

#include "msgbase/mbf_number.h"
#include "msgbase/mbf_single.h"

namespace quill {
namespace {

constexpr int32_t kValues = 4096;

// Message numbers as a large base holds them.
std::vector<MbfSingle> EncodedNumbers() {
  std::vector<MbfSingle> fields(kValues);
  for (int32_t k = 0; k < kValues; ++k) SetMbfNumber(fields[static_cast<size_t>(k)], 1 + 7 * k);
  return fields;
}

void BM_DecodeMbf(benchmark::State& state) {
  const std::vector<MbfSingle> fields = EncodedNumbers();
  for (auto _ : state) {
    for (const MbfSingle& field : fields) benchmark::DoNotOptimize(DecodeMbf(field.data()));
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_DecodeMbf);

void BM_MbfNumber(benchmark::State& state) {
  const std::vector<MbfSingle> fields = EncodedNumbers();
  for (auto _ : state) {
    for (const MbfSingle& field : fields) benchmark::DoNotOptimize(MbfNumber(field));
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_MbfNumber);

void BM_SetMbfNumber(benchmark::State& state) {
  MbfSingle field{};
  for (auto _ : state) {
    for (int32_t k = 0; k < kValues; ++k) {
      benchmark::DoNotOptimize(SetMbfNumber(field, 1 + 7 * k));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_SetMbfNumber);

}  // namespace
}  // namespace quill
