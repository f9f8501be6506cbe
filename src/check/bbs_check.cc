#include "check/bbs_check.h"

#include <getopt.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "bbs/bbs_config.h"
#include "bbs/bbs_files.h"
#include "bbs/conference.h"
#include "bbs/number_list.h"
#include "check/base_checker.h"
#include "check/base_repair.h"
#include "platform/ascii_case.h"
#include "platform/dos_path_resolver.h"
#include "platform/file_probes.h"
#include "platform/system_clock.h"
#include "platform/system_error_text.h"
#include "platform/visible_text.h"

namespace quill {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when `failure` met a path on a drive without mapping.
bool OnUnmappedDrive(const Status& failure) {
  return failure.kind() == FailureKind::kUnmappedDrive && DriveLetterOf(failure.path()) != 0;
}

// Why a file could not be used, from the `failure` of CheckHoldsBytes: its
// host path and the system's error (or that it is empty), or the drive
// without mapping and the variable to set.
std::string WhyUnusable(FileSystem& files, const Status& failure) {
  if (OnUnmappedDrive(failure)) {
    return "it is on " + UnmappedDriveDetail(DriveLetterOf(failure.path()));
  }
  return DescribeFileFailure(files, failure);
}

// The configuration as quillpcb's start-up leaves it; nullopt, with the
// problem printed, when the BBS cannot be found.
std::optional<BbsConfig> FindBbs(FileSystem& files, Environment& environment,
                                 const BbsCheckSettings& settings,
                                 const std::function<void(const std::string&)>& print) {
  BbsConfig config;
  LocateConfig(environment, files, config);
  if (!settings.pcboardDatPath.empty()) config.configPath = settings.pcboardDatPath;
  if (config.configPath.empty()) {
    print(
        "cannot locate PCBOARD.DAT: PCBDAT is not set, and there is no pcboard.dat in the "
        "current directory " +
        files.CurrentDirectory() + "; set PCBDAT to its path or give -X path");
    return std::nullopt;
  }
  if (const Status held = CheckHoldsBytes(files, config.configPath); !held.ok()) {
    std::string fix = settings.pcboardDatPath.empty() ? "; set PCBDAT to the path of PCBOARD.DAT"
                                                      : "; give -X the path of PCBOARD.DAT";
    if (OnUnmappedDrive(held)) fix.clear();
    print("cannot locate " + config.configPath + ": " + WhyUnusable(files, held) + fix);
    return std::nullopt;
  }
  if (const int lines = ReadConfig(files, config); lines < kLastNeededConfigLine) {
    print(config.configPath + " ends after line " + std::to_string(lines) + ", before line " +
          std::to_string(kLastNeededConfigLine));
    return std::nullopt;
  }
  NormalizeConfigPaths(config);
  const std::string conferenceFile = config.conferenceNamesFile + ".@@@";
  if (const Status held = CheckHoldsBytes(files, conferenceFile); !held.ok()) {
    const std::string hint = RelativeConfigPathHint(
        environment, files, config, config.conferenceNamesFile, kConferenceNamesLine);
    print("cannot locate " + conferenceFile + " (line 31 of " + config.configPath +
          "): " + WhyUnusable(files, held) + (hint.empty() ? "" : "; " + hint));
    return std::nullopt;
  }
  const std::optional<ConferenceFileLayout> layout = ReadConferenceFileLayout(files, config);
  if (layout && layout->WholeRecords() == 0) {
    print(conferenceFile + " holds no conference record: its header gives records of " +
          std::to_string(layout->recordLength) + " bytes, and it holds " +
          std::to_string(layout->recordBytes) + " bytes behind its header");
    return std::nullopt;
  }
  MakeWorkDirHome(config);
  return config;
}

// The conferences asked for by the lists, against the `count` the BBS has.
NumberSelection SelectedConferences(const BbsCheckSettings& settings, int32_t count) {
  std::vector<NumberRange> ranges;
  for (const std::string& list : settings.conferenceLists) {
    // The lists were read once already (ParseCheckArguments).
    std::vector<NumberRange> read =
        ReadNumberList(list, count - 1).value_or(std::vector<NumberRange>{});
    ranges.insert(ranges.end(), read.begin(), read.end());
  }
  return SelectNumbers(ranges, count);
}

// "conference 99 is not defined" or "conferences 7 to 99 are not defined",
// with what the BBS has.
std::string NotDefinedBeyond(const NumberRange& range, int32_t count) {
  const std::string has = " (the BBS has " + std::to_string(count) +
                          (count == 1 ? " conference" : " conferences") + ", numbered from 0)";
  if (range.size() == 1) {
    return "conference " + std::to_string(range.first) + " is not defined" + has;
  }
  return "conferences " + std::to_string(range.first) + " to " + std::to_string(range.last) +
         " are not defined" + has;
}

// Why the conference's message base or index is another file of the BBS
// (a users file, a conference file, another conference's base...); nullopt
// when both are its own. Such a conference is neither repaired nor checked.
std::optional<std::string> OtherBbsFileProblem(const BbsFileSet& bbsFiles,
                                               const ConferenceInfo& info) {
  for (const bool index : {false, true}) {
    const std::string path = index ? info.messageBasePath + ".idx" : info.messageBasePath;
    if (std::optional<std::string> other = bbsFiles.FindOther(path, info.number, index)) {
      return std::string(index ? "its index " + path : std::string("its message base")) +
             " is the BBS's " + *other + "; neither repaired nor checked";
    }
  }
  return std::nullopt;
}

}  // namespace

Result<BbsCheckSettings> ParseCheckArguments(const std::vector<std::string>& arguments) {
  // A list such as -5 would read as an option: it reaches getopt_long marked
  // as an operand, and the mark is taken off again.
  constexpr char kListMark = '\x01';
  constexpr const char* kXNeedsPath = "-X needs the path of PCBOARD.DAT";
  const auto unmarked = [](const char* text) {
    return std::string(text[0] == kListMark ? text + 1 : text);
  };
  std::vector<std::string> words = {"quillpcb-check"};
  for (const std::string& argument : arguments) {
    words.push_back(argument.size() > 1 && argument[0] == '-' && IsDigit(argument[1])
                        ? kListMark + argument
                        : argument);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  enum LongOnly { kVersion = 0x100, kRepair };
  static const option kLongOptions[] = {{"help", no_argument, nullptr, 'h'},
                                        {"verbose", no_argument, nullptr, 'v'},
                                        {"version", no_argument, nullptr, kVersion},
                                        {"repair", no_argument, nullptr, kRepair},
                                        {nullptr, 0, nullptr, 0}};
  BbsCheckSettings settings;
  // Operands in order (leading "-"), no messages of its own (":").
  optind = 0;
  opterr = 0;
  int option = 0;
  while ((option = getopt_long(static_cast<int>(words.size()), argv.data(),
                               "-:hvX:x:", kLongOptions, nullptr)) != -1) {
    switch (option) {
      case 1: {
        const std::string list = unmarked(optarg);
        if (!ReadNumberList(list, 0)) {
          return Status::Error(list + " is not a conference list (such as 5, 1;3-5, -5 or 7-)");
        }
        settings.conferenceLists.push_back(list);
        break;
      }
      case 'h':
        settings.help = true;
        break;
      case 'v':
        settings.verbose = true;
        break;
      case kVersion:
        settings.version = true;
        break;
      case kRepair:
        settings.repair = true;
        break;
      case 'X':
      case 'x':
        settings.pcboardDatPath = unmarked(optarg);
        if (settings.pcboardDatPath.empty()) return Status::Error(kXNeedsPath);
        break;
      case ':':
        return Status::Error(kXNeedsPath);
      default:
        // A short option by its letter; a long one (unknown, or given a
        // value it does not take) as it was written.
        return Status::Error("unknown option " + (optopt > ' ' && optopt < 0x7F
                                                      ? std::string("-") + static_cast<char>(optopt)
                                                      : unmarked(argv[optind - 1])));
    }
  }
  return settings;
}

int64_t CheckBbs(FileSystem& files, Environment& environment, const BbsCheckSettings& settings,
                 const std::function<void(const std::string&)>& print) {
  SystemClock clock;
  return CheckBbs(files, environment, clock, settings, print);
}

int64_t CheckBbs(FileSystem& files, Environment& environment, Clock& clock,
                 const BbsCheckSettings& settings,
                 const std::function<void(const std::string&)>& printLine) {
  // The lines name paths from the BBS's files, which may hold any byte.
  const std::function<void(const std::string&)> print = [&](const std::string& line) {
    printLine(VisibleText(line, TextCharset::kCp437));
  };
  const std::optional<BbsConfig> config = FindBbs(files, environment, settings, print);
  if (!config) return 1;
  const int32_t count = std::max<int32_t>(0, CountConferences(files, *config));
  const bool every_conference = settings.conferenceLists.empty();
  const NumberSelection selected =
      every_conference ? NumberSelection{} : SelectedConferences(settings, count);
  int64_t problems = 0;
  std::optional<BbsFileSet> bbsFiles;
  const ConferenceReader conferences(files, *config);
  for (int32_t n = 0; n < count; ++n) {
    if (!every_conference && !selected.selected[static_cast<size_t>(n)]) continue;
    const std::string conference = "conference " + std::to_string(n);
    const ConferenceInfo info = conferences.Read(n);
    if (!info.defined()) {
      if (!every_conference) {
        ++problems;
        print(conference + " is not defined");
      }
      continue;
    }
    // An empty message base field leaves the work directory itself.
    if (info.messageBasePath == config->homeDir) {
      ++problems;
      print(conference + " has no message base path");
      continue;
    }
    const std::string prefix = conference + " (" + info.messageBasePath + "): ";
    if (!bbsFiles) bbsFiles.emplace(files, *config, count);
    if (std::optional<std::string> other = OtherBbsFileProblem(*bbsFiles, info)) {
      ++problems;
      print(prefix + *other);
      continue;
    }
    if (settings.repair) {
      RepairMessageBase(files, clock, info.messageBasePath,
                        [&](const std::string& line) { print(prefix + line); });
    }
    const BaseCheckResult result = CheckMessageBase(
        files, info.messageBasePath, [&](const std::string& problem) { print(prefix + problem); },
        config->lineSeparator);
    problems += result.problems;
    if (settings.verbose) {
      print(prefix + std::to_string(result.activeMessages) + " active, " +
            std::to_string(result.killedMessages) + " killed, " + std::to_string(result.problems) +
            (result.problems == 1 ? " problem" : " problems"));
    }
  }
  for (const NumberRange& range : selected.beyond) {
    ++problems;
    print(NotDefinedBeyond(range, count));
  }
  return problems;
}

}  // namespace quill
