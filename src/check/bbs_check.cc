#include "check/bbs_check.h"

#include <getopt.h>

#include <algorithm>
#include <optional>
#include <string>

#include "bbs/bbs_config.h"
#include "bbs/conference.h"
#include "bbs/number_list.h"
#include "check/base_checker.h"
#include "check/base_repair.h"
#include "platform/file_probes.h"
#include "platform/system_clock.h"

namespace quill {
namespace {

// The most conferences a BBS can have: its conference count is a 16-bit
// number.
constexpr int16_t kMaxConferences = INT16_MAX;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The configuration as quillpcb's start-up leaves it; nullopt, with the
// problem printed, when the BBS cannot be found.
std::optional<BbsConfig> FindBbs(FileSystem& files, Environment& environment,
                                 const BbsCheckSettings& settings,
                                 const std::function<void(const std::string&)>& print) {
  BbsConfig config;
  LocateConfig(environment, files, config);
  if (!settings.pcboardDatPath.empty()) config.configPath = settings.pcboardDatPath;
  if (config.configPath.empty()) {
    print("cannot locate PCBOARD.DAT: set PCBDAT or give -X");
    return std::nullopt;
  }
  if (!FileExistsNotEmpty(files, config.configPath)) {
    print("cannot locate " + config.configPath);
    return std::nullopt;
  }
  ReadConfig(files, config);
  NormalizeConfigPaths(config);
  if (!FileExistsNotEmpty(files, config.conferenceNamesFile + ".@@@")) {
    print("cannot locate " + config.conferenceNamesFile + ".@@@ (line 31 of " + config.configPath +
          ")");
    return std::nullopt;
  }
  MakeWorkDirHome(config);
  return config;
}

// The conferences asked for, as a selection mask over every number a
// conference can have.
std::string SelectedConferences(const BbsCheckSettings& settings) {
  std::string selected(static_cast<size_t>(kMaxConferences), '0');
  for (const std::string& list : settings.conferenceLists) {
    const std::string mask = ParseNumberList(list, kMaxConferences);
    for (size_t n = 0; n < mask.size(); ++n) {
      if (mask[n] == '1') selected[n] = '1';
    }
  }
  return selected;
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
      case 1:
        settings.conferenceLists.push_back(unmarked(optarg));
        break;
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
                 const std::function<void(const std::string&)>& print) {
  const std::optional<BbsConfig> config = FindBbs(files, environment, settings, print);
  if (!config) return 1;
  const int32_t count = std::max<int32_t>(0, CountConferences(files, *config));
  const bool every_conference = settings.conferenceLists.empty();
  const std::string selected = every_conference ? "" : SelectedConferences(settings);
  int64_t problems = 0;
  if (!every_conference) {
    const auto beyond = std::count(selected.begin() + count, selected.end(), '1');
    if (beyond > 0) {
      ++problems;
      print("asked for " + std::to_string(beyond) + " conference" + (beyond == 1 ? "" : "s") +
            " that the BBS does not have (it has " + std::to_string(count) + ", numbered from 0)");
    }
  }
  for (int32_t n = 0; n < count; ++n) {
    if (!every_conference && selected[static_cast<size_t>(n)] != '1') continue;
    const std::string conference = "conference " + std::to_string(n);
    const ConferenceInfo info = ReadConference(files, *config, n);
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
  return problems;
}

}  // namespace quill
