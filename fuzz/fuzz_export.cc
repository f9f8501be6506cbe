// The export of a damaged message base: the input's parts are the base and
// the index of conference 0 of a small BBS, and five bytes that choose the
// run: header style and output form, message selection, direction and name
// filter, text filter, user and pointer update, and the poll at which Esc is
// pressed (0: never). Checks: the export ends, as completed (with or without
// item errors) or by the abort, whatever the files hold. On a base the
// checker finds sound, the same selection, direction and user once more in
// the BBS's form without name or text filter and without header boxes: every
// selected message is written once, in the selection's order, with its text
// (by a run that Esc stopped, the first of them, each whole). That run is the
// sysop's export of the board with --private, which holds every message, a
// private one (receiver only, password) with its status line above its text.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "export/export_driver.h"
#include "msgbase/day_number.h"
#include "msgbase/index_record.h"
#include "msgbase/message_base_header.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/fuzz_input.h"
#include "support/scratch_dir.h"
#include "support/test_host.h"

namespace {

using quill::BbsTree;

quill::Status NoImport(quill::Run&) { return quill::Status(); }

const char* const kStyles[] = {"", "-LONG", "-NOH"};
const char* const kForms[] = {"", "--utf8", "--ansi", "--html"};
const char* const kSelections[] = {"-MALL", "-MS", "-ML3", "-MN011597", "-M1-3;7;2", ""};
const char* const kDirections[] = {"", "-L"};
const char* const kNameFilters[] = {"", "-F\"SYSOP\"", "-T\"JOHN DOE\"", "-FT\"JOHN\"",
                                    "-F\"JOHN DOE\" -T\"ALL\""};
const char* const kTextFilters[] = {"", "-TS\"HELLO\""};
const char* const kUsers[] = {"", "-U\"JOHN DOE\""};
const char* const kPointers[] = {"", "-SET", "-SETL"};
// The last-read pointer in conference 0 of each user of kUsers.
const int32_t kLastRead[] = {2, 1};

// What the selector bytes choose: an index into each list above.
struct Choice {
  explicit Choice(const std::string& selector) {
    auto byte = [&](size_t i) {
      return i < selector.size() ? static_cast<uint8_t>(selector[i]) : 0;
    };
    style = byte(0) % std::size(kStyles);
    form = (byte(0) >> 2) % std::size(kForms);
    selection = byte(1) % std::size(kSelections);
    backward = byte(2) % std::size(kDirections) == 1;
    nameFilter = (byte(2) >> 1) % std::size(kNameFilters);
    textFilter = byte(3) % std::size(kTextFilters);
    user = (byte(3) >> 1) % std::size(kUsers);
    pointers = (byte(3) >> 2) % std::size(kPointers);
  }
  size_t style, form, selection, nameFilter, textFilter, user, pointers;
  bool backward;
  bool keepPrivate = false;  // --private (without -U)
};

// The run's options from the selector bytes.
std::string Options(const Choice& choice) {
  return std::string("O -C0 ") + kStyles[choice.style] + " " + kForms[choice.form] + " " +
         kSelections[choice.selection] + " " + kDirections[choice.backward ? 1 : 0] + " " +
         kNameFilters[choice.nameFilter] + " " + kTextFilters[choice.textFilter] + " " +
         kUsers[choice.user] + " " + kPointers[choice.pointers] +
         (choice.keepPrivate ? " --private" : "") + " out.txt";
}

// The numbers of the messages a run of `choice` exports from a sound base,
// in the order it exports them: the selection's numbers that the base
// holds, whose index record names a message (a killed message's names none),
// each once (a list that names a message twice writes it at its first place).
std::vector<int64_t> SelectedNumbers(const Choice& choice, const std::string& base,
                                     const std::string& index) {
  const auto header = quill::MessageBaseHeader::DecodeFrom(
      reinterpret_cast<const uint8_t*>(base.data()), base.size());
  if (!header) return {};
  const int64_t low = header->LowMessageNumber();
  const int64_t high = header->HighMessageNumber();
  if (low <= 0 || high <= 0) return {};
  auto record = [&](int64_t number) {
    return *quill::IndexRecord::DecodeFrom(
        reinterpret_cast<const uint8_t*>(index.data()) + (number - low) * 64, 64);
  };
  std::vector<int64_t> candidates;
  const std::string selection = kSelections[choice.selection];
  if (selection == "-M1-3;7;2") {
    candidates = {1, 2, 3, 7, 2};
    if (choice.backward) std::reverse(candidates.begin(), candidates.end());
  } else {
    int64_t first = low;
    if (selection == "-MS") first = kLastRead[choice.user] + 1;
    if (selection == "-ML3") first = high - 2;
    for (int64_t number = std::max(first, low); number <= high; ++number) {
      candidates.push_back(number);
    }
    if (choice.backward) std::reverse(candidates.begin(), candidates.end());
  }
  const int32_t dateLimit = quill::DateToJulianDay("011597");
  std::vector<int64_t> numbers;
  for (int64_t number : candidates) {
    if (number < low || number > high || record(number).headerOffset <= 0) continue;
    if (selection == "-MN011597" && record(number).dateDay < dateLimit) continue;
    if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) continue;
    numbers.push_back(number);
  }
  return numbers;
}

// The line that marks a private message without a header box: its status
// words, and "(Echo)" when it is echoed; empty for any other message.
std::string PrivateMarkLine(char status, char echo) {
  const std::string statuses = "*+~`%^!#$";
  const size_t group = statuses.find(status);
  if (status == '\0' || group == std::string::npos) return "";
  const char* const kWords[] = {"RECIEVER ONLY", "SENDER PASSWORD MESSAGE",
                                "GROUP PASSWORD MESSAGE"};
  const std::string words = kWords[group < 4 ? 0 : group < 6 ? 1 : 2];
  return "Status: " + words + (echo == 'E' ? " (Echo)" : "") + "\r\n";
}

// What -NOH writes for message `number` of a sound base: a private message's
// status line, the text after its extended headers, a line for each piece
// between the 0xE3 separators (the piece after the last one too), the double
// line and an empty line; an empty body writes no text line.
std::string WrittenWithoutHeader(int64_t number, const std::string& base,
                                 const std::string& index) {
  const auto low = quill::MessageBaseHeader::DecodeFrom(
                       reinterpret_cast<const uint8_t*>(base.data()), base.size())
                       ->LowMessageNumber();
  const auto record = *quill::IndexRecord::DecodeFrom(
      reinterpret_cast<const uint8_t*>(index.data()) + (number - low) * 64, 64);
  const size_t offset = static_cast<size_t>(record.headerOffset);
  const size_t blocks = static_cast<uint8_t>(base[offset + 9]);
  const std::string body = base.substr(offset + 128, (blocks - 1) * 128);
  std::string written = PrivateMarkLine(base[offset], base[offset + 121]);
  if (!body.empty()) {
    size_t start = 0;
    while (start + 72 <= body.size() && body.compare(start, 2, "\xFF\x40") == 0) start += 72;
    for (size_t end = body.find('\xE3', start);; end = body.find('\xE3', start)) {
      written += body.substr(start, end == std::string::npos ? std::string::npos : end - start);
      written += "\r\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return written + std::string(79, '\xCD') + "\r\n\r\n";
}

// Checks the output of a run of `choice` without header boxes and filters
// over a sound base.
void CheckOutputOfSoundBase(const Choice& choice, int status, const std::string& base,
                            const std::string& index, const std::string& output) {
  if (status != quill::kExitCompleted && status != quill::kExitAborted) std::abort();
  std::string expected;
  bool matched = output.empty();
  for (int64_t number : SelectedNumbers(choice, base, index)) {
    expected += WrittenWithoutHeader(number, base, index);
    // An aborted run holds the first messages, each whole.
    matched = matched || (status == quill::kExitAborted && output == expected);
  }
  if (output == expected) return;
  if (status == quill::kExitAborted && matched) return;
  std::abort();
}

// The BBS of every run, built once; the files an export may change are put
// back before each run.
struct Bbs {
  Bbs()
      : tree({.conferences = {{.name = "MAIN"}, {.name = "SECOND"}},
              .users = {{.name = "THE SYSOP", .lastRead = {{0, 2}}},
                        {.name = "JOHN DOE", .flagSet5 = {0}, .lastRead = {{0, 1}}}}}),
        users(quill::ReadHostFile(tree.UsersFile())),
        usersInfo(quill::ReadHostFile(tree.UsersInfoFile())) {
    // Relative names (the output file, the error log) land in the scratch
    // directory.
    if (chdir(quill::fuzzing::ScratchDir().c_str()) != 0) std::abort();
  }

  BbsTree tree;
  std::string users;
  std::string usersInfo;
};

// Runs the export of `choice`, Esc pressed at poll `escOnPoll` (0: never),
// with the users files as the BBS holds them; its exit status.
int Export(const Bbs& bbs, const Choice& choice, int escOnPoll) {
  quill::WriteHostFile(bbs.tree.UsersFile(), bbs.users);
  quill::WriteHostFile(bbs.tree.UsersInfoFile(), bbs.usersInfo);
  quill::testing::TestHost test;
  for (const auto& [name, value] : bbs.tree.environment()) test.environment.variables[name] = value;
  test.keyboard.esc_on_poll = escOnPoll;
  return quill::RunMain(test.host, Options(choice), {NoImport, quill::ExportMessages});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bbs bbs;
  std::vector<std::string> parts = quill::fuzzing::SplitFuzzInput(data, size, 3);
  quill::fuzzing::ClearScratchDir();
  quill::WriteHostFile(bbs.tree.MessageBaseFile(0), parts[0]);
  quill::WriteHostFile(bbs.tree.MessageIndexFile(0), parts[1]);

  Choice choice(parts[2]);
  const int escOnPoll = parts[2].size() > 4 ? static_cast<uint8_t>(parts[2][4]) : 0;
  const int status = Export(bbs, choice, escOnPoll);
  if (status != quill::kExitCompleted && status != quill::kExitItemErrorsLogged &&
      status != quill::kExitAborted) {
    std::abort();
  }

  quill::DirectFileSystem files;
  const quill::BaseCheckResult check =
      quill::CheckMessageBase(files, bbs.tree.MessageBaseFile(0), [](const std::string&) {});
  if (check.problems != 0) return 0;
  choice.style = 2;  // -NOH
  choice.form = 0;   // the BBS's form
  choice.nameFilter = 0;
  choice.textFilter = 0;
  choice.pointers = 0;
  choice.user = 0;  // the sysop's export of the board, with its private messages
  choice.keepPrivate = true;
  const int plainStatus = Export(bbs, choice, escOnPoll);
  CheckOutputOfSoundBase(choice, plainStatus, parts[0], parts[1], quill::ReadHostFile("out.txt"));
  return 0;
}
