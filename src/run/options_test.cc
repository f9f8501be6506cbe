/*
 * Tests how ParseOptions turns a typed command line into RunSettings. Each check tokenizes the
 * line into run_.tokens, runs ParseOptions on the fixture's Run, and then inspects several
 * results: the settings, the tokens the parser marked as taken, the notes and refusal details in
 * run_.state, the screen rows, and which host files exist. A refusal or a help screen ends the
 * parse by throwing RunEnded with an exit status. Parse reports any such end as a test failure,
 * and Refuse reports a parse that passes. The last tests cover CommandLineFromArgv and
 * TakeScriptOptions, which prepare the command line before the parser sees it.
 */
#include "run/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/standard_input_files.h"
#include "run/run_end.h"
#include "run/tokenizer.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/test_host.h"

namespace quill {
namespace {

// Each test runs in a fresh current directory holding the text file FILE.TXT.
class OptionsTest : public ::testing::Test {
 protected:
  // cwd_ is built from dir_, which is declared before it, so the temporary directory exists before
  // it becomes the current one. FILE.TXT is given a non-empty line because an empty input file is
  // refused.
  OptionsTest() : cwd_(dir_.path()) { WriteHostFile(dir_.Join("FILE.TXT"), "Hello\r\n"); }

  // The settings of a command line (as typed after the program name) that
  // passes the parser.
  const RunSettings& Parse(const std::string& typed) {
    Tokenize(typed);
    try {
      // ParseOptions reads run_.tokens and fills run_.settings. Row 4 of the screen is where a
      // refusal's message appears (see FatalErrorsOnTheModeScreen), so that row is printed when
      // the parse ends unexpectedly.
      ParseOptions(run_);
    } catch (const RunEnded&) {
      ADD_FAILURE() << typed << ": ended on a help screen: " << host_.screen.RowText(4);
    }
    // The reference points into run_, so the next Parse overwrites what it shows. Each test checks
    // a result before parsing another line, and the case tables rely on no field carrying over
    // from the line parsed before.
    return run_.settings;
  }

  // The exit status of a command line that the parser refuses.
  int Refuse(const std::string& typed) {
    Tokenize(typed);
    try {
      ParseOptions(run_);
    } catch (const RunEnded& ended) {
      // Refusals are expected to end with kExitFatalMessage.
      return ended.status;
    }
    ADD_FAILURE() << typed << ": passed the parser";
    // A value no exit status uses, so the caller's comparison fails as well.
    return -1;
  }

  // ASSERT_TRUE may only appear in a function returning void, which is why tokenizing has its own
  // helper instead of sitting in Parse and Refuse, which return values.
  void Tokenize(const std::string& typed) { ASSERT_TRUE(TokenizeCommandLine(typed, run_.tokens)); }

  TempDir dir_;
  testing::CurrentDirectoryScope cwd_;
  testing::TestHost host_;
  // Built from host_, which is declared just above it so the host exists first.
  quill::Run run_{host_.host};
};

// The getter is usually a pointer to a data member. std::function invokes it on the settings and
// converts the member to std::string, so fields of any string-like type fit one table.
struct Case {
  const char* line;
  std::function<std::string(const RunSettings&)> field;
  const char* value;
};

// The table pins several rules. The first -S and the first -C win. Names and subjects are
// upper-cased, while file names keep their case. An unquoted value loses its first and last
// characters, so HELLO gives ELL and ABCD gives BC. A quoted tagline keeps its quotes. The mode
// letter and option letters may be lower case.
TEST_F(OptionsTest, ImportValues) {
  const Case cases[] = {
      {"I -S\"FIRST ONE\" -S\"SECOND\" FILE.TXT", &RunSettings::subject, "FIRST ONE"},
      {"I -SHELLO FILE.TXT", &RunSettings::subject, "ELL"},
      {"I -S\"\" FILE.TXT", &RunSettings::subject, ""},
      {"I -SABCD FILE.TXT", &RunSettings::subject, "BC"},
      {"I -S\"X\" FILE.TXT", &RunSettings::subject, "X"},
      {"I -I\"Keep it short\" FILE.TXT", &RunSettings::tagline, "\"KEEP IT SHORT\""},
      // File names keep the bytes they were typed in.
      {"I -I@tags.txt FILE.TXT", &RunSettings::tagline, "@tags.txt"},
      {"I -I FILE.TXT", &RunSettings::tagline, ""},
      {"I FILE.TXT", &RunSettings::fromName, "SYSOP"},
      {"I FILE.TXT", &RunSettings::toName, "ALL"},
      {"I -F\"John Doe\" -T\"Jane\" FILE.TXT", &RunSettings::fromName, "JOHN DOE"},
      {"I -F\"John Doe\" -T\"Jane\" FILE.TXT", &RunSettings::toName, "JANE"},
      {"I -Aatt.zip FILE.TXT", &RunSettings::attachFile, "att.zip"},
      {"I -A\"my att.zip\" FILE.TXT", &RunSettings::attachFile, "my att.zip"},
      {"I -A FILE.TXT", &RunSettings::attachFile, ""},
      {"i -c1-5 FILE.TXT", &RunSettings::conferenceSpec, "1-5"},
      {"i -c1 FILE.TXT", &RunSettings::inputSpec, "FILE.TXT"},
      {"I -XC:\\PCB\\PCBOARD.DAT FILE.TXT", &RunSettings::pcboardDatPath, "C:\\PCB\\PCBOARD.DAT"},
      {"I -C1 FILE.TXT -C2 OTHER.TXT", &RunSettings::conferenceSpec, "1"},
      {"I -C1 FILE.TXT -C2 OTHER.TXT", &RunSettings::inputSpec, "FILE.TXT"},
  };
  // Streaming the line names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(c.field(Parse(c.line)), c.value) << c.line;
}

TEST_F(OptionsTest, ImportFlags) {
  const RunSettings& none = Parse("I FILE.TXT");
  // With no flags typed, all three stay false.
  EXPECT_FALSE(none.receiverOnly || none.echo || none.useFileDate);
  // Only the first two characters of a flag are looked at.
  const RunSettings& all = Parse("I -RX -E -D FILE.TXT");
  EXPECT_TRUE(all.receiverOnly);
  EXPECT_TRUE(all.echo);
  EXPECT_TRUE(all.useFileDate);
}

// The bare -C is taken in mode I: its token, index 1 just after the mode, is replaced by
// kOptionMarker. In mode O the parser leaves the token as typed.
TEST_F(OptionsTest, BareConferenceOptionTakenInImportOnly) {
  EXPECT_EQ(Parse("I -C FILE.TXT").conferenceSpec, "");
  EXPECT_EQ(run_.tokens.tokens[1], kOptionMarker);
  EXPECT_EQ(Parse("O -C OUT.TXT").conferenceSpec, "");
  EXPECT_EQ(run_.tokens.tokens[1], "-C");
}

TEST_F(OptionsTest, ListFileTestedWithoutTheAt) {
  WriteHostFile(dir_.Join("list.lst"), "FILE.TXT\r\n");
  // The list file is checked under its name without the @, list.lst, while inputSpec keeps the @.
  // A list that does not exist is refused.
  EXPECT_EQ(Parse("I -C1 @list.lst").inputSpec, "@list.lst");
  EXPECT_EQ(Refuse("I -C1 @MISSING.LST"), kExitFatalMessage);
}

TEST_F(OptionsTest, OneCharacterFileArgumentWithoutFiller) {
  WriteHostFile(dir_.Join("a"), "text\r\n");
  // The file name is taken without the filler byte 0xB0, so "a" is looked up and written as typed.
  EXPECT_EQ(Parse("I -C1 a").inputSpec, "a");
  const RunSettings& settings = Parse("O -C1 a");
  EXPECT_EQ(settings.outputFile, "A");
  EXPECT_EQ(settings.outputFileTyped, "a");
  EXPECT_TRUE(HostFileExists(dir_.Join("a")));
  // No file under the name with the filler appended is created or looked for.
  EXPECT_FALSE(HostFileExists(dir_.Join("a\xB0")));
  // Index 2 is the file argument "a" after "O" and "-C1", and it is marked as taken.
  EXPECT_EQ(run_.tokens.tokens[2], kOptionMarker);
  // The options still see the filler: "-" alone is "-" and 0xB0, which no
  // option takes.
  Parse("O - OUT.TXT");
  EXPECT_EQ(run_.tokens.tokens[1], "-\xB0");
}

// A bare -F, -T or -FT takes the -U name, or SYSOP when -U is not given. With -U"" the bare -F
// still gives SYSOP, but -FT gives an empty filter. -SET alone stores "SET", and -SETL10 stores
// what follows SET. Only the first file argument becomes the output file.
TEST_F(OptionsTest, ExportValues) {
  const Case cases[] = {
      {"O -C1;3 -MS -U\"John Doe\" NEW.TXT", &RunSettings::conferenceSpec, "1;3"},
      {"O -C1;3 -MS -U\"John Doe\" NEW.TXT", &RunSettings::messageSpec, "S"},
      {"O -C1;3 -MS -U\"John Doe\" NEW.TXT", &RunSettings::userName, "JOHN DOE"},
      {"O NEW.TXT", &RunSettings::userName, "SYSOP"},
      {"O -M NEW.TXT", &RunSettings::messageSpec, ""},
      {"O -TS\"needle\" NEW.TXT", &RunSettings::textFilter, "NEEDLE"},
      {"O -U\"John Doe\" -F NEW.TXT", &RunSettings::fromFilter, "JOHN DOE"},
      {"O -U\"John Doe\" -T NEW.TXT", &RunSettings::toFilter, "JOHN DOE"},
      {"O -U\"John Doe\" -FT NEW.TXT", &RunSettings::fromOrToFilter, "JOHN DOE"},
      {"O -F -T -FT NEW.TXT", &RunSettings::fromFilter, "SYSOP"},
      {"O -F -T -FT NEW.TXT", &RunSettings::toFilter, "SYSOP"},
      {"O -F -T -FT NEW.TXT", &RunSettings::fromOrToFilter, "SYSOP"},
      {"O -U\"\" -F -FT NEW.TXT", &RunSettings::fromFilter, "SYSOP"},
      {"O -U\"\" -F -FT NEW.TXT", &RunSettings::fromOrToFilter, ""},
      {"O -F\"Ann\" -T\"Bob\" -FT\"Cy\" NEW.TXT", &RunSettings::fromFilter, "ANN"},
      {"O -F\"Ann\" -T\"Bob\" -FT\"Cy\" NEW.TXT", &RunSettings::toFilter, "BOB"},
      {"O -F\"Ann\" -T\"Bob\" -FT\"Cy\" NEW.TXT", &RunSettings::fromOrToFilter, "CY"},
      {"O -FTX NEW.TXT", &RunSettings::fromOrToFilter, ""},
      {"O -SET NEW.TXT", &RunSettings::setPointers, "SET"},
      {"O -SETL10 NEW.TXT", &RunSettings::setPointers, "L10"},
      {"O NEW.TXT", &RunSettings::setPointers, ""},
      {"O -Z\"pkzip -a\" NEW.TXT", &RunSettings::archiverCommand, "PKZIP -A"},
      {"O -Z\"pkzip -a\" NEW.TXT", &RunSettings::archiverCommandTyped, "pkzip -a"},
      {"O -Xpcb.dat NEW.TXT", &RunSettings::pcboardDatPath, "PCB.DAT"},
      {"O NEW.TXT SECOND.TXT", &RunSettings::outputFile, "NEW.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.field(Parse(c.line)), c.value) << c.line;
  // The second file argument is ignored, so nothing is created under its name.
  EXPECT_FALSE(HostFileExists(dir_.Join("SECOND.TXT")));
}

// A bare name filter is the user's own name, whole; a typed one a name the
// field begins with.
TEST_F(OptionsTest, BareNameFiltersAreTheUsersName) {
  const RunSettings& bare = Parse("O -U\"John Doe\" -F -T -FT NEW.TXT");
  EXPECT_TRUE(bare.fromIsUserName && bare.toIsUserName && bare.fromOrToIsUserName);
  // These flags tell a bare filter from a typed one, even when the typed name equals the -U name.
  const RunSettings& typed = Parse("O -F\"John Doe\" -T\"Ann\" -FT\"Cy\" NEW.TXT");
  EXPECT_FALSE(typed.fromIsUserName || typed.toIsUserName || typed.fromOrToIsUserName);
}

TEST_F(OptionsTest, FourCharacterFtIsTakenByTheFromRule) {
  // -FTX goes to the -F rule, which leaves fromFilter empty but still marks token 1 as taken.
  EXPECT_EQ(Parse("O -FTX NEW.TXT").fromFilter, "");
  EXPECT_EQ(run_.tokens.tokens[1], kOptionMarker);
}

TEST_F(OptionsTest, ExportFlags) {
  // Export flags must match the whole token, so -LX and -NOHX set nothing, unlike -RX in mode I.
  const RunSettings& none = Parse("O -LX -NOHX NEW.TXT");
  EXPECT_FALSE(none.readBackward || none.longHeader || none.noHeader || none.appendOutput);
  const RunSettings& all = Parse("O -LONG -L -NOH -A NEW.TXT");
  EXPECT_TRUE(all.readBackward);
  EXPECT_TRUE(all.longHeader);
  EXPECT_TRUE(all.noHeader);
  EXPECT_TRUE(all.appendOutput);
  // -LONG sets the long header only. It does not set readBackward, which only the exact token -L
  // sets.
  EXPECT_FALSE(Parse("O -LONG NEW.TXT").readBackward);
}

// The output file keeps its name as typed; checking that it can be
// created creates nothing (the export creates it once it begins writing).
TEST_F(OptionsTest, OutputFileKeptAsTypedAndNotCreatedByTheCheck) {
  const RunSettings& settings = Parse("o -c1 New.Txt");
  EXPECT_EQ(settings.outputFile, "NEW.TXT");
  EXPECT_EQ(settings.outputFileTyped, "New.Txt");
  // Neither spelling of the name exists after the parse.
  EXPECT_FALSE(HostFileExists(dir_.Join("New.Txt")));
  EXPECT_FALSE(HostFileExists(dir_.Join("NEW.TXT")));
}

TEST_F(OptionsTest, ExistingOutputFileUntouched) {
  WriteHostFile(dir_.Join("OUT.TXT"), "earlier export\r\n");
  Parse("O -C1 OUT.TXT");
  EXPECT_EQ(ReadHostFile(dir_.Join("OUT.TXT")), "earlier export\r\n");
  Parse("O -C1 -A OUT.TXT");
  // With or without -A, the parse leaves an existing output file's content as it was.
  EXPECT_EQ(ReadHostFile(dir_.Join("OUT.TXT")), "earlier export\r\n");
}

TEST_F(OptionsTest, FatalErrorsOnTheModeScreen) {
  // An input file with no bytes, for the empty-file refusal.
  WriteHostFile(dir_.Join("EMPTY.TXT"), "");
  struct Fatal {
    const char* line;
    const char* title;
    const char* message;
  };
  const char* input = "   Insert text into PCBoard message base";
  const char* output = "   Insert PCBoard message(s) into text file";
  const Fatal cases[] = {
      {"I -C1", input, "INPUT FILE(S) PARAMETER MISSING!"},
      {"I -C1 -S\"NO FILE\"", input, "INPUT FILE(S) PARAMETER MISSING!"},
      {"I -C1 MISSING.TXT", input, "UNABLE TO LOCATE MESSAGE INPUT FILE OR FILE EMPTY!"},
      {"I -C1 EMPTY.TXT", input, "UNABLE TO LOCATE MESSAGE INPUT FILE OR FILE EMPTY!"},
      {"O -C1 -A", output, "OUTPUT FILE PARAMETER MISSING!"},
      {"O -C1 nodir/out.txt", output, "CANNOT CREATE FILE NODIR/OUT.TXT!"},
  };
  for (const Fatal& c : cases) {
    EXPECT_EQ(Refuse(c.line), kExitFatalMessage) << c.line;
    const std::string message_row = host_.screen.RowText(4);
    // Leading blanks are skipped and only the message's length is compared, so the row may hold
    // text after it.
    EXPECT_EQ(message_row.substr(message_row.find_first_not_of(' '), std::string(c.message).size()),
              c.message)
        << c.line;
    // Row 6 holds the mode's title.
    EXPECT_EQ(host_.screen.RowText(6).substr(0, std::string(c.title).size()), c.title) << c.line;
  }
}

TEST_F(OptionsTest, RefusedFileArgumentsSayWhatTheHostFound) {
  WriteHostFile(dir_.Join("EMPTY.TXT"), "");
  const std::pair<const char*, const char*> cases[] = {
      {"I -C1 MISSING.TXT", "MISSING.TXT: No such file or directory"},
      {"I -C1 @NOLIST.LST", "NOLIST.LST: No such file or directory"},
      {"I -C1 EMPTY.TXT", "EMPTY.TXT: the file is empty"},
      {"O -C1 nodir/out.txt", "nodir/out.txt: No such file or directory"},
  };
  for (const auto& [line, detail] : cases) {
    // run_ is shared by all cases and Refuse does not clear the detail, so a stale detail from the
    // previous case could otherwise match.
    run_.state.refusalDetail.clear();
    EXPECT_EQ(Refuse(line), kExitFatalMessage) << line;
    EXPECT_EQ(run_.state.refusalDetail, detail) << line;
  }
}

TEST_F(OptionsTest, OutputFormOnlyWhenAsked) {
  const std::pair<const char*, OutputForm> cases[] = {
      {"O -C1 NEW.TXT", OutputForm::kBbs},
      {"O -C1 --utf8 NEW.TXT", OutputForm::kUtf8},
      {"O --ANSI -C1 NEW.TXT", OutputForm::kAnsi},
      {"O -C1 NEW.TXT --html", OutputForm::kHtml},
      {"O -C1 --utf8 -A NEW.TXT", OutputForm::kUtf8},
      {"O -C1 --ansi -A NEW.TXT", OutputForm::kAnsi},
      // Only the whole long option counts; anything else is no file either.
      {"O -C1 --htmlx NEW.TXT", OutputForm::kBbs},
  };
  for (const auto& [line, form] : cases) {
    const RunSettings& settings = Parse(line);
    EXPECT_EQ(settings.outputForm, form) << line;
    EXPECT_EQ(settings.outputFile, "NEW.TXT") << line;
  }
}

// Whom the export is for: -U names a user (also the sysop by the name
// SYSOP, which is the default name); without it the sysop's export of the
// board keeps private messages only with --private.
TEST_F(OptionsTest, WhomTheExportIsFor) {
  struct Expected {
    const char* line;
    bool userNamed;
    bool keepPrivate;
  };
  const Expected cases[] = {
      {"O NEW.TXT", false, false},
      {"O -U\"SYSOP\" NEW.TXT", true, false},
      {"O -U\"MARY SMITH\" NEW.TXT", true, false},
      {"O --private NEW.TXT", false, true},
      {"O NEW.TXT --PRIVATE", false, true},
      {"O --privately NEW.TXT", false, false},
  };
  for (const Expected& c : cases) {
    const RunSettings& settings = Parse(c.line);
    EXPECT_EQ(settings.userNamed, c.userNamed) << c.line;
    EXPECT_EQ(settings.keepPrivate, c.keepPrivate) << c.line;
    EXPECT_EQ(settings.outputFile, "NEW.TXT") << c.line;
  }
  Parse("O -private NEW.TXT");
  // The note at index 1 is the one for the single-dash spelling.
  ASSERT_EQ(run_.state.commandLineNotes.size(), 2u);
  EXPECT_EQ(run_.state.commandLineNotes[1],
            "-private is no option of mode O; the long option is --private");
}

// One form at a time, and an HTML document is never appended to another
// file: refused before the output file is touched.
TEST_F(OptionsTest, OutputFormsThatCannotBeCombined) {
  const std::pair<const char*, const char*> cases[] = {
      {"O -C1 --utf8 --ansi NEW.TXT", "CHOOSE ONE OF --UTF8, --ANSI AND --HTML!"},
      {"O -C1 --html --utf8 --ansi NEW.TXT", "CHOOSE ONE OF --UTF8, --ANSI AND --HTML!"},
      {"O -C1 --html -A NEW.TXT", "-A AND --HTML CANNOT BE COMBINED!"},
      {"O -U\"SYSOP\" --private NEW.TXT", "-U AND --PRIVATE CANNOT BE COMBINED!"},
  };
  for (const auto& [line, message] : cases) {
    EXPECT_EQ(Refuse(line), kExitFatalMessage) << line;
    const std::string message_row = host_.screen.RowText(4);
    EXPECT_EQ(message_row.substr(message_row.find_first_not_of(' '), std::string(message).size()),
              message)
        << line;
    // Every refusal here comes before the output file is created.
    EXPECT_FALSE(HostFileExists(dir_.Join("NEW.TXT"))) << line;
  }
}

// File names come from the arguments as the host handed them over: one
// argument is one name, blanks and UTF-8 included.
TEST_F(OptionsTest, FileNamesAreTheArgumentsByteForByte) {
  const std::string japan = "\xE6\x97\xA5\xE6\x9C\xAC.txt";
  const std::string naive = "na\xC3\xAFve.txt";
  // Names whose bytes go beyond ASCII, and names with blanks, are created under those exact bytes.
  WriteHostFile(dir_.Join(naive), "text\r\n");
  WriteHostFile(dir_.Join("my tags.txt"), "tag\r\n");
  WriteHostFile(dir_.Join("my att.zip"), "zip");
  const char* import_argv[] = {"quillpcb", "I", "-C1", "-I@my tags.txt", "-Amy att.zip",
                               naive.c_str()};
  CommandLine line = CommandLineFromArgv(6, import_argv);
  // Parse tokenizes the joined text, while run_.arguments carries each argument as the host gave
  // it. That is how a name with a blank stays one name.
  run_.arguments = line.arguments;
  const RunSettings& imported = Parse(line.text);
  EXPECT_EQ(imported.inputSpec, naive);
  EXPECT_EQ(imported.tagline, "@my tags.txt");
  EXPECT_EQ(imported.attachFile, "my att.zip");

  const char* export_argv[] = {"quillpcb", "O", "-C1", "--utf8", "My Exports/today.txt"};
  // The directory must exist for the output path inside it to pass the creation check.
  ASSERT_TRUE(std::filesystem::create_directory(dir_.Join("My Exports")));
  line = CommandLineFromArgv(5, export_argv);
  run_.arguments = line.arguments;
  const RunSettings& exported = Parse(line.text);
  EXPECT_EQ(exported.outputFileTyped, "My Exports/today.txt");
  EXPECT_EQ(exported.outputFile, "MY EXPORTS/TODAY.TXT");
  EXPECT_EQ(exported.outputForm, OutputForm::kUtf8);
  // The name with a blank was not split at the blank.
  EXPECT_FALSE(HostFileExists(dir_.Join("My")));

  const char* utf8_argv[] = {"quillpcb", "O", "-C1", japan.c_str()};
  line = CommandLineFromArgv(4, utf8_argv);
  run_.arguments = line.arguments;
  EXPECT_EQ(Parse(line.text).outputFileTyped, japan);
}

// "-" names standard input as the text, "@-" as the list; a run whose
// standard input is `text`.
TEST_F(OptionsTest, StandardInputAsTheTextOrTheList) {
  // The lambda builds its own host and Run, whose standard input is the read end of a pipe. It
  // returns inputSpec, or "<refused>" when the parse ends, and copies the refusal detail through
  // `detail` when a pointer is given.
  auto parse = [&](const std::string& typed, const std::string& text,
                   std::string* detail = nullptr) -> std::string {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Closing the write end lets a reader see end of input right after `text`. The short texts
    // here fit in the pipe without blocking the write.
    close(fds[1]);
    StandardInputFiles files(host_.direct_files, fds[0], host_.signals);
    testing::TestHost host(&files);
    quill::Run run(host.host);
    EXPECT_TRUE(TokenizeCommandLine(typed, run.tokens));
    std::string spec = "<refused>";
    try {
      ParseOptions(run);
      spec = run.settings.inputSpec;
    } catch (const RunEnded&) {
      if (detail != nullptr) *detail = run.state.refusalDetail;
    }
    // Only the read end is still open at this point.
    close(fds[0]);
    return spec;
  };
  // inputSpec holds kStandardInputPath for "-" and the same path after an @ for "@-".
  const std::string standard_input(kStandardInputPath);
  EXPECT_EQ(parse("I -C1 -", "text\n"), standard_input);
  // An option after the "-" file argument is still taken.
  EXPECT_EQ(parse("I -C1 - -SNEWS", "text\n"), standard_input);
  EXPECT_EQ(parse("I -C1 @-", "FILE.TXT\n"), "@" + standard_input);
  // The first file argument wins, as with names.
  EXPECT_EQ(parse("I -C1 FILE.TXT -", "text\n"), "FILE.TXT");
  EXPECT_EQ(parse("I -C1 - FILE.TXT", "text\n"), standard_input);
  // An empty standard input is an empty text.
  std::string detail;
  EXPECT_EQ(parse("I -C1 -", "", &detail), "<refused>");
  EXPECT_EQ(detail, "standard input: the file is empty");
  // An empty standard input given as the list is refused too.
  EXPECT_EQ(parse("I -C1 @-", "", &detail), "<refused>");
}

TEST_F(OptionsTest, OptionsForScriptsAreTakenOutAnywhere) {
  // Before the mode: the rest is taken in the mode's way all the same.
  const char* before_argv[] = {"quillpcb", "--dry-run", "I", "-C1", "-SHELLO WORLD", "FILE.TXT"};
  CommandLine line = CommandLineFromArgv(6, before_argv);
  // The script options are removed from `line` wherever they stand, and the rest is rebuilt as
  // text.
  ScriptOptions options = TakeScriptOptions(line);
  EXPECT_TRUE(options.dryRun);
  EXPECT_FALSE(options.quiet || options.once || options.json);
  // An argument holding a blank is written back with quotes around its value.
  EXPECT_EQ(line.text, "I -C1 -S\"HELLO WORLD\" FILE.TXT");
  // The program name is not among the arguments. The four left are the mode, -C1, the -S argument
  // and the file.
  ASSERT_EQ(line.arguments.size(), 4u);
  EXPECT_EQ(line.arguments[2].typed, "-SHELLO WORLD");

  const char* mixed_argv[] = {"quillpcb", "I",        "--JSON", "-C1",
                              "--quiet",  "FILE.TXT", "--Once", "--dry-runs"};
  line = CommandLineFromArgv(8, mixed_argv);
  options = TakeScriptOptions(line);
  EXPECT_TRUE(options.json && options.quiet && options.once);
  EXPECT_FALSE(options.dryRun);
  EXPECT_EQ(line.text, "I -C1 FILE.TXT --dry-runs");
  run_.arguments = line.arguments;
  // The leftover --dry-runs comes after the file argument, so the parser ignores it.
  EXPECT_EQ(Parse(line.text).inputSpec, "FILE.TXT");

  // Given as text alone: a word inside double quotes is a value.
  CommandLine text{"I -C1 -S\"A --quiet\" --once FILE.TXT", {}};
  options = TakeScriptOptions(text);
  EXPECT_TRUE(options.once);
  EXPECT_FALSE(options.quiet);
  // The quoted word stayed part of the subject, upper-cased with it.
  EXPECT_EQ(Parse(text.text).subject, "A --QUIET");

  const char* plain_argv[] = {"quillpcb", "O", "-C1", "OUT.TXT"};
  line = CommandLineFromArgv(4, plain_argv);
  const std::string before = line.text;
  options = TakeScriptOptions(line);
  EXPECT_FALSE(options.screensOff() || options.once);
  // With no script option present, the text is left exactly as it was.
  EXPECT_EQ(line.text, before);
}

}  // namespace
}  // namespace quill
