// Writes the seed corpora of the fuzz targets, one directory per target:
//   quillpcb_fuzz_seeds OUTDIR   ->   OUTDIR/<target>/<seed>
// The seeds are well-formed cases, so that the fuzzer starts from inputs that
// reach deep into each reader instead of being refused at the first byte.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/fuzz_input.h"
#include "support/test_paths.h"

namespace quill::fuzzing {
namespace {

class SeedWriter {
 public:
  explicit SeedWriter(std::string directory) : directory_(std::move(directory)) {}

  void Write(const std::string& target, const std::vector<std::string>& parts) {
    int& number = counts_[target];
    ++number;
    quill::testing::WriteHostFile(directory_ + "/" + target + "/seed" + std::to_string(number),
                                  JoinFuzzInput(parts));
  }

 private:
  std::string directory_;
  std::map<std::string, int> counts_;
};

// Argument lists of both modes, as a sysop types them at a POSIX shell.
void WriteCommandLineSeeds(SeedWriter& seeds) {
  const std::vector<std::vector<std::string>> command_lines = {
      {},
      {"I"},
      {"o"},
      {"X", "-C1"},
      {"i", "-c1", "in.txt"},
      {"I", "-C1-5", "-A", "IN.TXT"},
      {"I-C5", "IN.TXT"},
      {"I", "A"},
      {"I", "-C2", "-SHELLO WORLD", "-FSYSOP", "-TJOHN DOE", "-R", "-E", "-D", "-I@TAGS.TXT",
       "-AREPORT.ZIP", "-XPCBOARD.DAT", "@LIST.TXT"},
      {"I", "-C1", "-S\"A  B\"", "-I\"SO LONG\"", "-S", "-RX", "IN.TXT"},
      {"I", "-C1", "-S\"UNCLOSED QUOTE -T", "IN.TXT"},
      {"O", "-C1;3", "-MS", "-UJOHN DOE", "NEW.TXT"},
      {"O", "-CA", "-M20", "-L", "-FTJOHN", "-TSWORLD", "-SETL10", "-H", "-N", "OUT.TXT"},
      {"O", "-CALL", "-M1-5;9", "-F", "-T", "-FTX", "-A", "-SET", "-ZZIP -9", "out.txt", "2.txt"},
      {"O", "OUT.TXT", "-M", "-5"},
      {"O", "-C0", "-M01-15-97", "-Ujos\xc3\xa9", "-LX", "R\xc3\xa9sum\xc3\xa9.txt"},
      {"O", "-X", "-U\"\"", "-F", "O"},
  };
  for (const auto& arguments : command_lines) seeds.Write("fuzz_command_line", arguments);
}

// A PCBOARD.DAT of `line_count` lines with the lines the program reads set.
std::string PcboardDat(int line_count, const std::string& max_lines) {
  std::string text;
  for (int n = 1; n <= line_count; ++n) {
    switch (n) {
      case 28:
        text += "C:\\PCB\\USERS\\";
        break;
      case 29:
        text += ".\\MAIN\\USERS";
        break;
      case 31:
        text += "CNAMES";
        break;
      case 109:
        text += max_lines;
        break;
      case 179:
        text += "..\\WORK";
        break;
      case 180:
        text += "D:\\PCB\\MAIN\\USERS.INF";
        break;
      default:
        text += "LINE " + std::to_string(n);
        break;
    }
    text += "\r\n";
  }
  return text;
}

void WritePcboardDatSeeds(SeedWriter& seeds) {
  seeds.Write("fuzz_pcboard_dat", {PcboardDat(180, "  250"), "C:", "\\PCB"});
  seeds.Write("fuzz_pcboard_dat", {PcboardDat(200, "0"), "", ""});
  seeds.Write("fuzz_pcboard_dat", {PcboardDat(100, "40000.5"), "C:\\", "PCB\\"});
  seeds.Write("fuzz_pcboard_dat", {"", "", ""});
}

// A two-byte element count, little-endian.
std::string Count(int count) {
  return {static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF)};
}

void WriteNumberListSeeds(SeedWriter& seeds) {
  const std::vector<std::string> lists = {"1;3-5",   "",      ";2",     "5-3",         "3;3;3",
                                          "2.5;3.5", "1-3-5", "-5",     "1;;;2;",      "A",
                                          "12",      "0-40",  "99-120", "-3--1;+7;1e3"};
  for (const std::string& list : lists) seeds.Write("fuzz_number_list", {list, Count(10)});
  seeds.Write("fuzz_number_list", {"1;3-5", Count(0)});
  seeds.Write("fuzz_number_list", {"100-300", Count(32767)});
  seeds.Write("fuzz_number_list", {"7", Count(-2)});
}

}  // namespace
}  // namespace quill::fuzzing

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  quill::fuzzing::SeedWriter seeds(argv[1]);
  quill::fuzzing::WriteCommandLineSeeds(seeds);
  quill::fuzzing::WritePcboardDatSeeds(seeds);
  quill::fuzzing::WriteNumberListSeeds(seeds);
  return 0;
}
