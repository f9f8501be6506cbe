#include "import/message_composer.h"

#include <utility>

#include "msgbase/block_count.h"

namespace quill {
namespace {

// A part carries at most the SUBJECT, ATTACH, TO and TO2 headers.
constexpr int kMaxExtendedHeaders = 4;
constexpr std::string_view kContinuedWord = "(continued)";
// What every part needs beside its tagline: "(continued)" and an empty line,
// and one character of input, each with its separator.
constexpr size_t kMinimumPartText = kContinuedWord.size() + 2 + 2;
// The lines of "(continued)" and its empty line.
constexpr int kContinuedLines = 2;

}  // namespace

std::string ContinuedText(char separator) {
  std::string text(kContinuedWord);
  text += separator;
  text += separator;
  return text;
}

size_t MaxTaglineLength() { return MaxTextLength(kMaxExtendedHeaders) - kMinimumPartText; }

bool TaglineLeavesRoom(int maxMessageLines, int taglineLines) {
  return maxMessageLines - taglineLines >= kContinuedLines + 1;
}

MessageComposer::MessageComposer(FileSystem& files, int maxMessageLines, std::string taglineText,
                                 int taglineLines, char separator)
    : files_(files),
      maxMessageLines_(maxMessageLines),
      taglineText_(std::move(taglineText)),
      taglineLines_(taglineLines),
      separator_(separator) {}

Status MessageComposer::StartFile(std::string_view inputPath) {
  reader_.reset();
  hasPending_ = false;
  pendingWhole_ = false;
  continuing_ = false;
  readFailed_ = false;
  partNumber_ = 0;
  replaced_ = 0;
  Result<std::unique_ptr<File>> input = files_.Open(inputPath, OpenMode::kRead);
  input_ = input ? std::move(*input) : nullptr;
  if (input_ == nullptr) return input.status();
  reader_ = std::make_unique<LineReader>(
      *input_, LineReaderOptions{
                   .separatorBreaksLines = true, .utf8WhenValid = true, .separator = separator_});
  if (!reader_->HoldsNoByte()) return Status();
  if (reader_->failed()) return reader_->status();
  return Status::Error(FailureKind::kEmpty, std::string(inputPath) + ": the file is empty")
      .WithPath(std::string(inputPath));
}

bool MessageComposer::FetchLine(size_t room) {
  if (!hasPending_) {
    pending_.clear();
    if (!reader_->AppendPiece(&pending_, room)) {
      readFailed_ = reader_->failed();
      return false;
    }
    hasPending_ = true;
    pendingWhole_ = !reader_->lineContinues();
  }
  // A line longer than `room` is kept only as far as a part can take it.
  while (!pendingWhole_ && pending_.size() < room) {
    if (!reader_->AppendPiece(&pending_, room - pending_.size())) {
      readFailed_ = reader_->failed();
      if (readFailed_) return false;
      pendingWhole_ = true;
      break;
    }
    pendingWhole_ = !reader_->lineContinues();
  }
  return true;
}

ComposeStatus MessageComposer::ComposeMessageText(std::string* text, int extendedHeaders) {
  size_t textRoom = MaxTextLength(static_cast<size_t>(extendedHeaders));
  if (reader_ == nullptr) return ComposeStatus::kInputFailed;
  if (taglineText_.size() + kMinimumPartText > textRoom) return ComposeStatus::kNoRoom;
  if (!taglineText_.empty() && !TaglineLeavesRoom(maxMessageLines_, taglineLines_)) {
    return ComposeStatus::kNoRoom;
  }
  if (continuing_ && partNumber_ == kMaxPartNumber) return ComposeStatus::kTooManyParts;
  // Bytes of lines this part can hold before its tagline.
  const size_t textBudget = textRoom - taglineText_.size();
  const int lineBudget = maxMessageLines_ - taglineLines_;

  text->clear();
  int lines = 0;
  int inputLines = 0;
  if (continuing_) {
    *text = ContinuedText(separator_);
    lines = kContinuedLines;
  }
  bool remains = false;
  while (FetchLine(textBudget)) {
    if (inputLines > 0 && lines >= lineBudget) {
      remains = true;
      break;
    }
    if (pendingWhole_ && text->size() + pending_.size() + 1 <= textBudget) {
      *text += pending_;
      *text += separator_;
      hasPending_ = false;
      ++lines;
      ++inputLines;
      continue;
    }
    remains = true;
    if (inputLines > 0) break;
    // The part has no input yet and this line does not fit: it takes the
    // piece that does, and the rest of the line opens the next part.
    size_t piece = textBudget - text->size() - 1;
    text->append(pending_, 0, piece);
    *text += separator_;
    pending_.erase(0, piece);
    break;
  }
  if (readFailed_) return ComposeStatus::kInputFailed;

  if (remains || continuing_) ++partNumber_;
  continuing_ = remains;
  if (!remains) {
    replaced_ = reader_->replaced();
    reader_.reset();
    input_.reset();
  }
  *text += taglineText_;
  return remains ? ComposeStatus::kInputRemains : ComposeStatus::kInputFinished;
}

}  // namespace quill
