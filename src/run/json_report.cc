#include "run/json_report.h"

#include <nlohmann/json.hpp>

#include "platform/cp437.h"

namespace quill {
namespace {

using nlohmann::ordered_json;

// Writes `object` as one line.
void WriteLine(std::ostream& output, const ordered_json& object) {
  output << object.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n'
         << std::flush;
}

}  // namespace

void JsonReport::ShowPosted(const PostedMessage& message) {
  ordered_json object = {
      {"conference", message.conference},
      {"number", message.number},
      {"part", message.part},
      {"parts", message.parts},
      {"lines", message.lines},
      {"to", Cp437ToUtf8(message.to)},
      {"from", Cp437ToUtf8(message.from)},
      {"subject", Cp437ToUtf8(message.subject)},
  };
  if (!message.attachment.empty()) object["attachment"] = Cp437ToUtf8(message.attachment);
  object["file"] = FileNameInUtf8(ReportedFileName(message.file));
  WriteLine(output_, object);
}

void JsonReport::ShowRepeated(const RepeatedText& text) {
  WriteLine(output_, {{"conference", text.conference},
                      {"already", text.number},
                      {"parts", text.parts},
                      {"to", Cp437ToUtf8(text.to)},
                      {"from", Cp437ToUtf8(text.from)},
                      {"subject", Cp437ToUtf8(text.subject)},
                      {"file", FileNameInUtf8(ReportedFileName(text.file))}});
}

void JsonReport::ShowVisited(const VisitedConference& conference) {
  ordered_json object = {{"conference", conference.conference}, {"messages", conference.messages}};
  if (conference.privateLeftOut > 0) object["private_left_out"] = conference.privateLeftOut;
  if (conference.pointer) object["pointer"] = *conference.pointer;
  WriteLine(output_, object);
}

void JsonReport::ShowEnd(const Run& run, int status, std::string_view refusal) {
  const RunSettings& settings = run.settings;
  ordered_json object = {{"status", status}};
  if (settings.mode == "I") {
    object["messages"] = counts().messagesPosted;
    object["already"] = counts().textsRepeated;
  } else if (settings.mode == "O") {
    object["conferences"] = counts().conferencesVisited;
    object["messages"] = counts().messagesExported;
    object["private_left_out"] = counts().privateLeftOut;
    if (!settings.outputFileTyped.empty()) {
      object["output"] = FileNameInUtf8(settings.outputFileTyped);
    }
  }
  if (dryRun_) object["dry_run"] = true;
  if (!problems().empty()) {
    ordered_json problems = ordered_json::array();
    for (const std::string& problem : this->problems()) problems.push_back(FileNameInUtf8(problem));
    object["problems"] = problems;
  }
  if (!refusal.empty()) object["refused"] = Cp437ToUtf8(refusal);
  WriteLine(output_, object);
}

}  // namespace quill
