// Writes the seed corpora of the fuzz targets, one directory per target:
//   quillpcb_fuzz_seeds OUTDIR   ->   OUTDIR/<target>/<seed>
// The seeds are well-formed cases, so that the fuzzer starts from inputs that
// reach deep into each reader instead of being refused at the first byte.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bbs/users.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "sample/sample_bbs.h"
#include "support/fuzz_input.h"

namespace quill::fuzzing {
namespace {

// Writes each seed to OUTDIR/<target>/seedN, joining its parts with JoinFuzzInput so that the
// target's SplitFuzzInput recovers them. N counts per target from 1 in call order, so the
// numbering depends on the order of calls in main.
class SeedWriter {
 public:
  explicit SeedWriter(std::string directory) : directory_(std::move(directory)) {}

  void Write(const std::string& target, const std::vector<std::string>& parts) {
    // operator[] inserts 0 for a target not yet seen, so that target's first seed becomes seed1.
    int& number = counts_[target];
    ++number;
    quill::WriteHostFile(directory_ + "/" + target + "/seed" + std::to_string(number),
                         JoinFuzzInput(parts));
  }

 private:
  std::string directory_;
  std::map<std::string, int> counts_;
};

// Argument lists of both modes, as a sysop types them at a POSIX shell.
void WriteCommandLineSeeds(SeedWriter& seeds) {
  // Each argument becomes one part, and the empty list joins to an empty input. The cases include
  // options fused to the mode, quoted values, an unclosed quote, an empty option value, and
  // non-ASCII bytes in a name.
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
  // Each line ends in CR LF. The lines it sets are 28, 29, 31, 109, 179, 180 and 208, and the same
  // line numbers are read by ReadConfig; every other line holds a filler. The paths cover a
  // drive-rooted path, ".\", "..\" and a plain name.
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
      case 208:
        text += "-1";  // a "foreign" board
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
  seeds.Write("fuzz_pcboard_dat", {PcboardDat(210, "99"), "", ""});
  seeds.Write("fuzz_pcboard_dat", {PcboardDat(100, "40000.5"), "C:\\", "PCB\\"});
  seeds.Write("fuzz_pcboard_dat", {"", "", ""});
}

// A two-byte element count, little-endian.
std::string Count(int count) {
  // Count(10) is 0A 00 and Count(32767) is FF 7F. Count(-2) keeps only the low 16 bits, FE FF, so
  // a little-endian reader sees 65534.
  return {static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF)};
}

void WriteNumberListSeeds(SeedWriter& seeds) {
  // Covers empty lists, stray and repeated ";", reversed, open and multi-dash ranges, duplicates,
  // decimals, signs, an exponent and a non-number.
  const std::vector<std::string> lists = {
      "1;3-5",  "",  ";2", "5-3",  "3;3;3",  "2.5;3.5",      "1-3-5", "-5",
      "1;;;2;", "A", "12", "0-40", "99-120", "-3--1;+7;1e3", "1845-", "7-;-3;0"};
  for (const std::string& list : lists) seeds.Write("fuzz_number_list", {list, Count(10)});
  // The same list with counts 0 and 32767, and with -2, which arrives as 65534.
  seeds.Write("fuzz_number_list", {"1;3-5", Count(0)});
  seeds.Write("fuzz_number_list", {"100-300", Count(32767)});
  seeds.Write("fuzz_number_list", {"7", Count(-2)});
}

using quill::BbsSpec;
using quill::BbsTree;
using quill::ConferenceSpec;
using quill::MessageSpec;
using quill::ReadHostFile;

// A BBS of 50 conferences (so that the users information file holds flags
// and pointers too) with messages of every kind in a few of them.
BbsSpec SampleSpec() {
  // Every conference starts named CONFERENCE with no messages. Conference 2 is then reset to a
  // default spec, 3 is named but empty, 1 numbers its messages from 50, and 45 lies near the end.
  std::vector<ConferenceSpec> conferences(50, ConferenceSpec{.name = "CONFERENCE"});
  // The main board mixes @-codes split across lines, a 200-character line, a subject longer than
  // 25 characters with extended headers, a deleted message and one from another user.
  conferences[0] = {.name = "MAIN BOARD",
                    .nameContinuation = " AND ITS LONG NAME",
                    .messages = {{.lines = {"@X1FHELLO@X07", "", "WORLD @CLS@@X00@X4E<&\">@XFF",
                                            "@X1", "F@POS:12@@USER@"}},
                                 {.toName = "JOHN DOE",
                                  .subject = "A SUBJECT OF MORE THAN 25 CHARACTERS",
                                  .lines = {std::string(200, 'X'), "END"},
                                  .status = '*',
                                  .extendedHeaders = {{"SUBJECT", "A SUBJECT OF MORE THAN 25"},
                                                      {"ATTACH", "REPORT.ZIP (1234) REPORT.ZIP"}}},
                                 {.lines = {"GONE"}, .deleted = true},
                                 {.fromName = "JOHN DOE", .lines = {"LAST"}}}};
  conferences[1] = {.name = "SUPPORT",
                    .messages = {{.lines = {"FIFTY"}}, {.lines = {"FIFTY-ONE"}}},
                    .lowMessageNumber = 50};
  conferences[2] = {};
  conferences[3] = {.name = "EMPTY"};
  conferences[45] = {.name = "HIGH", .messages = {{.lines = {"FORTY-FIVE"}}}};
  // The users are in this order: THE SYSOP, JOHN DOE, then the lowercase "jane roe" with no flags
  // or last-read pairs.
  return {.conferences = conferences,
          .users = {{.name = "THE SYSOP", .flagSet5 = {0, 1, 45}, .lastRead = {{0, 2}, {45, 1}}},
                    {.name = "JOHN DOE",
                     .flagSet1 = {0},
                     .flagSet3 = {1, 41},
                     .flagSet4 = {8, 42},
                     .flagSet5 = {0, 9, 45},
                     .lastRead = {{0, 1}, {1, 50}, {45, 1}}},
                    {.name = "jane roe"}}};
}

void WriteConferenceSeeds(SeedWriter& seeds, const BbsTree& bbs) {
  const std::string main = ReadHostFile(bbs.MainConferenceFile());
  const std::string add = ReadHostFile(bbs.AddConferenceFile());
  // Conference 60 lies beyond the 50 conferences, so its message-base head is empty and the seed
  // carries only the number.
  for (int conference : {0, 1, 2, 3, 45, 60}) {
    // The first 128 bytes of the base, or the whole base when it is shorter.
    const std::string head =
        conference < 50 ? ReadHostFile(bbs.MessageBaseFile(conference)).substr(0, 128) : "";
    seeds.Write("fuzz_conference", {main, add, head, Count(conference)});
  }
}

void WriteBaseCheckSeeds(SeedWriter& seeds, const BbsTree& bbs) {
  // Conference 0 of this one ends with a message of 191 blocks.
  const BbsTree long_last({.conferences = {{.name = "LONG",
                                            .messages = {{.lines = {"SHORT"}},
                                                         {.lines = std::vector<std::string>(
                                                              200, std::string(120, 'L'))}}}},
                           .users = {{.name = "THE SYSOP"}}});
  // Pairs each tree with a conference: four from the sample tree and the single conference of
  // long_last.
  for (const auto& [tree, conference] : std::vector<std::pair<const BbsTree*, int>>{
           {&bbs, 0}, {&bbs, 1}, {&bbs, 3}, {&bbs, 45}, {&long_last, 0}}) {
    std::string base = ReadHostFile(tree->MessageBaseFile(conference));
    const std::string index = ReadHostFile(tree->MessageIndexFile(conference));
    seeds.Write("fuzz_base_check", {base, index});
    seeds.Write("fuzz_base_repair", {base, index});
    // An append stopped after its message and index record were written.
    if (base.size() < 128) continue;
    // The index record points at the old end of the base, where the appended copy starts. A
    // 512-byte base gives 00 02 00 00 followed by 60 blanks, and a 640-byte base.
    const auto length = static_cast<uint32_t>(base.size());
    std::string record;
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    record += std::string(60, ' ');
    // This runs after both Writes above, so only this third seed carries the six bytes "LOCKED" at
    // offset 16.
    base.replace(16, 6, "LOCKED");
    // The appended 128 bytes are copied from the end of the already marked base.
    seeds.Write("fuzz_base_repair", {base + base.substr(base.size() - 128), index + record});
  }
}

void WriteUsersSeeds(SeedWriter& seeds, const BbsTree& bbs) {
  const std::string users = ReadHostFile(bbs.UsersFile());
  const std::string info = ReadHostFile(bbs.UsersInfoFile());
  struct Lookup {
    std::string name;
    int conference;
    int record;
  };
  // Record values follow the user order in SampleSpec (1 THE SYSOP, 2 JOHN DOE, 3 jane roe), with
  // -1 and 0 for names that match no user. "JANE ROE" differs from the stored name in case, and
  // "JOHN" and "SYSOP" are partial names.
  for (const Lookup& lookup : std::vector<Lookup>{{"JOHN DOE", 45, 2},
                                                  {"JOHN", 9, 2},
                                                  {"THE SYSOP", 0, 1},
                                                  {"JANE ROE", 41, 3},
                                                  {"ALL", 1, -1},
                                                  {"SYSOP", 49, 1},
                                                  {"", 0, 0}}) {
    // Each name reads its own index file, chosen by UserIndexFileName.
    const std::string index = ReadHostFile(bbs.UserIndexFile(UserIndexFileName(lookup.name)));
    // The last part packs three counts: 50 conferences, the conference and the record. The -1 for
    // ALL arrives as FF FF.
    seeds.Write("fuzz_users", {index, users, info, lookup.name,
                               Count(50) + Count(lookup.conference) + Count(lookup.record)});
  }
}

// Every header style, output form, selection, direction and filter over the
// bases of the sample BBS.
void WriteExportSeeds(SeedWriter& seeds, const BbsTree& bbs) {
  for (int conference : {0, 1, 45}) {
    const std::string base = ReadHostFile(bbs.MessageBaseFile(conference));
    const std::string index = ReadHostFile(bbs.MessageIndexFile(conference));
    // Six selectors per base, so the export target gets 18 seeds here.
    for (int choice = 0; choice < 6; ++choice) {
      // Byte 0: the header style (modulo 3) and the output form (above 2 bits).
      const char style_and_form = static_cast<char>(choice + 4 * (choice % 4));
      const std::string selector = {style_and_form, static_cast<char>(choice),
                                    static_cast<char>(choice * 3), static_cast<char>(choice * 5),
                                    static_cast<char>(choice == 5 ? 3 : 0)};
      seeds.Write("fuzz_export", {base, index, selector});
    }
  }
}

// The files of the sample BBS that quillpcb-mkbbs builds: a configuration,
// conference files and bases as a sysop's system holds them.
void WriteSampleBbsSeeds(SeedWriter& seeds) {
  // drive is declared before bbs, so bbs is destroyed first. All files are read while the
  // directory still exists.
  quill::TempDir drive;
  const std::unique_ptr<BbsTree> bbs = quill::BuildSampleBbs(drive.path());
  // Runs after WritePcboardDatSeeds, so this becomes seed6 of fuzz_pcboard_dat.
  seeds.Write("fuzz_pcboard_dat", {ReadHostFile(bbs->ConfigFile()), "", ""});
  const std::string main = ReadHostFile(bbs->MainConferenceFile());
  const std::string add = ReadHostFile(bbs->AddConferenceFile());
  for (int32_t conference :
       {quill::kSampleMainBoard, quill::kSampleSupport, quill::kSampleFidoSysop}) {
    const std::string base = ReadHostFile(bbs->MessageBaseFile(conference));
    const std::string index = ReadHostFile(bbs->MessageIndexFile(conference));
    seeds.Write("fuzz_conference", {main, add, base.substr(0, 128), Count(conference)});
    seeds.Write("fuzz_base_check", {base, index});
    // The explicit length 5 keeps the embedded zero bytes, which a plain C-string constructor
    // would stop at.
    seeds.Write("fuzz_export", {base, index, std::string("\x01\x00\x02\x00\x00", 5)});
  }
}

// Texts and taglines of every shape the composer meets: empty lines, long
// lines, line ends of both kinds, the end-of-file mark, many lines.
void WriteImportSeeds(SeedWriter& seeds) {
  std::string many_lines;
  // Forty CR LF lines.
  for (int i = 1; i <= 40; ++i) many_lines += "LINE " + std::to_string(i) + "\r\n";
  const std::vector<std::string> texts = {
      "HELLO WORLD\r\n",
      "FIRST\r\n\r\nTHIRD\nFOURTH WITHOUT LINE END",
      many_lines,
      std::string(700, 'X') + "\r\nSHORT\r\n",
      "TRAILING BLANKS   \r\n\x1A",
      "\xE3 A SEPARATOR INSIDE\r\n\xFF\x40 AN IDENT\r\n",
      "UTF-8: pi \xCF\x80 and \xE2\x82\xAC\rCR ONLY\rLINE ENDS\r",
  };
  const std::vector<std::string> taglines = {"", "--- QUILLPCB\r\n", "ONE\r\nTWO\r\nTHREE\r\n"};
  // Advances by 37 modulo 256 per seed, giving 0, 37, 74, 111 and so on across the 21 text and
  // tagline pairs.
  int selector = 0;
  // Longer than the 255 blocks of one message: split by size, not by lines.
  std::string long_lines;
  // Thirteen lines of 3000 letters plus CR LF, 39026 bytes in all, split by size.
  for (int i = 0; i < 13; ++i) long_lines += std::string(3000, static_cast<char>('A' + i)) + "\r\n";
  seeds.Write("fuzz_import", {long_lines, "", std::string(1, '\x80')});
  for (const std::string& text : texts) {
    for (const std::string& tagline : taglines) {
      seeds.Write("fuzz_import", {text, tagline, std::string(1, static_cast<char>(selector))});
      selector = (selector + 37) % 256;
    }
  }
}

}  // namespace
}  // namespace quill::fuzzing

int main(int argc, char** argv) {
  // A wrong argument count prints the usage and exits with 2, writing nothing.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  quill::fuzzing::SeedWriter seeds(argv[1]);
  quill::fuzzing::WriteCommandLineSeeds(seeds);
  quill::fuzzing::WritePcboardDatSeeds(seeds);
  quill::fuzzing::WriteNumberListSeeds(seeds);
  quill::fuzzing::WriteImportSeeds(seeds);
  // A single sample tree is shared by the four writers that follow. Its base files are read only
  // after it is built.
  const quill::BbsTree bbs(quill::fuzzing::SampleSpec());
  quill::fuzzing::WriteConferenceSeeds(seeds, bbs);
  quill::fuzzing::WriteBaseCheckSeeds(seeds, bbs);
  quill::fuzzing::WriteUsersSeeds(seeds, bbs);
  quill::fuzzing::WriteExportSeeds(seeds, bbs);
  // Runs last, so its seeds take the highest numbers of their targets: conference 7 to 9,
  // base_check 6 to 8, export 19 to 21.
  quill::fuzzing::WriteSampleBbsSeeds(seeds);
  return 0;
}
