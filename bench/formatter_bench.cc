// The message formatter and the text filter on messages of about 2 KB: the
// work the export does for every message it writes or searches, with the
// output going to memory (bench/run times the whole program).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/message_maker.h"
#include "export/message_filter.h"
#include "export/message_formatter.h"
#include "export/message_layout.h"
#include "export/message_writer.h"
#include "msgbase/block_count.h"
#include "msgbase/line_separator.h"
#include "msgbase/mbf_number.h"
#include "msgbase/message_header.h"
#include "support/memory_file.h"

namespace quill::bench {
namespace {

constexpr int32_t kMessages = 256;

struct StoredMessage {
  MessageHeader header;
  std::vector<uint8_t> body;  // text blocks: lines, separators, padding
};

std::vector<StoredMessage> Messages() {
  const MessageMaker maker(1);
  std::vector<StoredMessage> messages(kMessages);
  for (int32_t k = 0; k < kMessages; ++k) {
    const MessageSpec spec = maker.Make(k, kMessages);
    StoredMessage& message = messages[static_cast<size_t>(k)];
    for (const std::string& line : spec.lines) {
      message.body.insert(message.body.end(), line.begin(), line.end());
      message.body.push_back(kLineSeparator);
    }
    const std::optional<MessageBlocks> blocks = ComputeMessageBlocks(0, message.body.size());
    message.body.resize(message.body.size() + blocks->padding, ' ');
    MessageHeader& header = message.header;
    header.status = static_cast<uint8_t>(spec.status);
    SetMbfNumber(header.messageNumber, 31000 + k);
    header.blockCount = blocks->blockCount;
    header.date.Set(spec.date);
    header.time.Set(spec.time);
    header.toName.Set(spec.toName);
    header.fromName.Set(spec.fromName);
    header.subject.Set(spec.subject);
    header.echoFlag = spec.echo ? 'E' : ' ';
  }
  return messages;
}

// Lays out and writes every message in `form`, as the export does for each
// message it selects.
void Format(benchmark::State& state, HeaderStyle style, OutputForm form = OutputForm::kBbs) {
  const std::vector<StoredMessage> messages = Messages();
  MemoryFile output;
  output.set_kept(0);  // the output grows with every iteration: only counted
  BufferedWriter out(output);
  const std::unique_ptr<MessageWriter> writer = MakeMessageWriter(form, out);
  MessageLayout layout;
  int64_t bytes = 0;
  for (const StoredMessage& message : messages) bytes += static_cast<int64_t>(message.body.size());
  for (auto _ : state) {
    int32_t number = 31000;
    for (const StoredMessage& message : messages) {
      LayOutMessage(number++, message.header, message.body, {0, "BIG", 1, 32000}, style,
                    static_cast<char>(kLineSeparator), layout);
      writer->Write(layout);
    }
  }
  out.Flush();
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_FormatShort(benchmark::State& state) { Format(state, HeaderStyle::kShort); }
BENCHMARK(BM_FormatShort);
void BM_FormatLong(benchmark::State& state) { Format(state, HeaderStyle::kLong); }
BENCHMARK(BM_FormatLong);
void BM_FormatNoHeader(benchmark::State& state) { Format(state, HeaderStyle::kNone); }
BENCHMARK(BM_FormatNoHeader);
void BM_FormatShortUtf8(benchmark::State& state) {
  Format(state, HeaderStyle::kShort, OutputForm::kUtf8);
}
BENCHMARK(BM_FormatShortUtf8);
void BM_FormatShortAnsi(benchmark::State& state) {
  Format(state, HeaderStyle::kShort, OutputForm::kAnsi);
}
BENCHMARK(BM_FormatShortAnsi);
void BM_FormatShortHtml(benchmark::State& state) {
  Format(state, HeaderStyle::kShort, OutputForm::kHtml);
}
BENCHMARK(BM_FormatShortHtml);

// The text filter over messages that do not hold the text: the whole body
// is searched.
void BM_TextFilterMiss(benchmark::State& state) {
  const std::vector<StoredMessage> messages = Messages();
  HeaderLines lines;
  int64_t bytes = 0;
  for (const StoredMessage& message : messages) bytes += static_cast<int64_t>(message.body.size());
  for (auto _ : state) {
    for (const StoredMessage& message : messages) {
      BuildHeaderLines(message.header, 0, "BIG", 32000, HeaderStyle::kShort, lines);
      const size_t text = ApplyExtendedHeaders(message.body, lines);
      benchmark::DoNotOptimize(MatchesTextFilter("QUOKKA", lines, message.body, text,
                                                 static_cast<char>(kLineSeparator)));
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_TextFilterMiss);

}  // namespace
}  // namespace quill::bench
