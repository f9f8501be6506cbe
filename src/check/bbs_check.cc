#include "check/bbs_check.h"

#include <algorithm>
#include <optional>
#include <string>

#include "bbs/bbs_config.h"
#include "bbs/conference.h"
#include "bbs/number_list.h"
#include "check/base_checker.h"
#include "platform/file_probes.h"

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

std::optional<BbsCheckSettings> ParseCheckArguments(const std::vector<std::string>& arguments,
                                                    std::string& error) {
  BbsCheckSettings settings;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-h" || argument == "--help") {
      settings.help = true;
    } else if (argument == "-v") {
      settings.verbose = true;
    } else if (argument.starts_with("-X") || argument.starts_with("-x")) {
      settings.pcboardDatPath = argument.substr(2);
      if (settings.pcboardDatPath.empty() && i + 1 < arguments.size()) {
        settings.pcboardDatPath = arguments[++i];
      }
      if (settings.pcboardDatPath.empty()) {
        error = "-X needs the path of PCBOARD.DAT";
        return std::nullopt;
      }
    } else if (argument.size() > 1 && argument[0] == '-' && !IsDigit(argument[1])) {
      error = "unknown option " + argument;
      return std::nullopt;
    } else {
      settings.conferenceLists.push_back(argument);
    }
  }
  return settings;
}

int64_t CheckBbs(FileSystem& files, Environment& environment, const BbsCheckSettings& settings,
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
    const BaseCheckResult result = CheckMessageBase(
        files, info.messageBasePath, [&](const std::string& problem) { print(prefix + problem); });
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
