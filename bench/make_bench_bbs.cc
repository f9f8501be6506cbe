// Builds the BBS that the benchmarks run on, in bounded memory whatever its
// size:
//
//   make_bench_bbs ROOT [--big N] [--areas K] [--area-messages M] [--import-files F]
//
//   conference 0       "BIG", N messages of about 2 KB (default 32000)
//   conferences 1..K   "AREA 1".. "AREA K", M messages each (defaults 20, 1600)
//   conference K + 1   "IMPORT", empty: the target of the import benchmark
//   users              THE SYSOP; BENCH READER, who has selected the K areas
//                      and read half of each; MARGARET THORNBURY
//   ROOT/import/       F text files of about 2 KB (default 2000), listed with
//                      their host paths in ROOT/import.lst
//
// Every 100th message of a conference is from MARGARET THORNBURY, and every
// 100th other one holds the word "zanzibar" in its text. The facts that the
// benchmark driver needs (paths, names, expected counts) go to ROOT/bench.txt
// as "key=value" lines.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "bench/message_maker.h"
#include "msgbase/index_record.h"
#include "platform/ascii_case.h"
#include "sample/bbs_tree.h"

namespace quill::bench {
namespace {

namespace fs = std::filesystem;

struct Sizes {
  int32_t big = 32000;
  int32_t areas = 20;
  int32_t areaMessages = 1600;
  int32_t importFiles = 2000;
};

constexpr char kReader[] = "BENCH READER";

bool ParseArguments(int argc, char** argv, std::string& root, Sizes& sizes) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    int32_t* target = argument == "--big"             ? &sizes.big
                      : argument == "--areas"         ? &sizes.areas
                      : argument == "--area-messages" ? &sizes.areaMessages
                      : argument == "--import-files"  ? &sizes.importFiles
                                                      : nullptr;
    if (target != nullptr) {
      if (++i == argc) return false;
      char* end = nullptr;
      const long value = std::strtol(argv[i], &end, 10);
      if (*end != '\0' || value < 0 || value > kMaxIndexRecords) return false;
      *target = static_cast<int32_t>(value);
    } else if (root.empty() && !argument.starts_with("--")) {
      root = argument;
    } else {
      return false;
    }
  }
  return !root.empty();
}

ConferenceSpec Conference(std::string name, int32_t count, uint64_t seed) {
  return {.name = std::move(name),
          .madeMessageCount = count,
          .makeMessage = [maker = MessageMaker(seed), count](int32_t k) {
            return maker.Make(k, count);
          }};
}

// The messages an export of the reader's new messages writes: those above
// the reader's pointer (half of each area), less the receiver-only ones,
// which are for other users.
int64_t ReaderNewMessages(const Sizes& sizes) {
  int64_t count = 0;
  for (int32_t c = 1; c <= sizes.areas; ++c) {
    const MessageMaker maker(static_cast<uint64_t>(c + 1));
    for (int32_t k = sizes.areaMessages / 2; k < sizes.areaMessages; ++k) {
      if (maker.Make(k, sizes.areaMessages).status != '*') ++count;
    }
  }
  return count;
}

// The text files of the import benchmark and the list file naming them.
void WriteImportFiles(const std::string& root, int32_t count) {
  const fs::path directory = fs::path(root) / "import";
  fs::remove_all(directory);
  fs::create_directories(directory);
  std::ofstream list(fs::path(root) / "import.lst", std::ios::binary | std::ios::trunc);
  const MessageMaker maker(999);
  for (int32_t k = 0; k < count; ++k) {
    const fs::path path = directory / ("msg" + std::to_string(10000 + k).substr(1) + ".txt");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : maker.Lines(k, kBodyBytes)) file << line << "\r\n";
    list << path.string() << "\r\n";
    if (!file) throw std::runtime_error("cannot write " + path.string());
  }
  if (!list) throw std::runtime_error("cannot write the import list");
}

int Main(int argc, char** argv) {
  std::string root;
  Sizes sizes;
  if (!ParseArguments(argc, argv, root, sizes)) {
    std::cerr << "usage: make_bench_bbs ROOT [--big N] [--areas K] [--area-messages M]"
                 " [--import-files F]\n";
    return 2;
  }
  root = fs::absolute(root).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  fs::remove_all(fs::path(root) / "PCB");
  fs::create_directories(root);

  BbsSpec spec;
  spec.conferences.push_back(Conference("BIG", sizes.big, 1));
  UserSpec reader{.name = kReader};
  for (int32_t c = 1; c <= sizes.areas; ++c) {
    spec.conferences.push_back(
        Conference("AREA " + std::to_string(c), sizes.areaMessages, static_cast<uint64_t>(c + 1)));
    reader.flagSet5.push_back(c);
    reader.lastRead[c] = sizes.areaMessages / 2;
  }
  const auto import_conference = static_cast<int32_t>(spec.conferences.size());
  spec.conferences.push_back({.name = "IMPORT"});
  spec.users = {{.name = "THE SYSOP"}, reader, {.name = kRareSender}};
  spec.maxMessageLines = 0;  // the BBS's default: 32000 lines a message

  const BbsTree tree(root, spec);
  WriteImportFiles(root, sizes.importFiles);

  std::ofstream facts(fs::path(root) / "bench.txt", std::ios::trunc);
  facts << "pcbdat=" << tree.environment().at("PCBDAT") << "\n"
        << "users_file=" << tree.UsersFile() << "\n"
        << "big_conference=0\n"
        << "big_messages=" << sizes.big << "\n"
        << "big_base=" << tree.MessageBaseFile(0) << "\n"
        << "big_index=" << tree.MessageIndexFile(0) << "\n"
        << "areas=" << sizes.areas << "\n"
        << "area_messages=" << sizes.areaMessages << "\n"
        << "reader=" << kReader << "\n"
        << "reader_new_messages=" << ReaderNewMessages(sizes) << "\n"
        << "import_conference=" << import_conference << "\n"
        << "import_base=" << tree.MessageBaseFile(import_conference) << "\n"
        << "import_index=" << tree.MessageIndexFile(import_conference) << "\n"
        << "import_dir=" << (fs::path(root) / "import").string() << "\n"
        << "import_list=" << (fs::path(root) / "import.lst").string() << "\n"
        << "import_files=" << sizes.importFiles << "\n"
        << "rare_sender=" << kRareSender << "\n"
        << "rare_sender_hits=" << (sizes.big + 62) / 100 << "\n"
        << "rare_word=" << UpperAscii(kRareWord) << "\n"
        << "rare_word_hits=" << (sizes.big + 28) / 100 << "\n";
  if (!facts) throw std::runtime_error("cannot write bench.txt");
  return 0;
}

}  // namespace
}  // namespace quill::bench

int main(int argc, char** argv) { return quill::bench::Main(argc, argv); }
