#include "run/script_host.h"

#include <iostream>

#include "platform/console_output.h"
#include "run/dry_run_report.h"
#include "run/json_report.h"
#include "run/screen_report.h"

namespace quill {
namespace {

// A dry run's shell: the command is not run, and taken as done.
class NotRunShell : public Shell {
 public:
  // Returns 0 without running anything, so each command of a dry run reads as having succeeded.
  int Run(const std::string&) override { return 0; }
};

}  // namespace

// host_ is declared after overlay_, nullConsole_ and shell_, so it is built after them and the
// references it takes point to objects that already exist.
ScriptHost::ScriptHost(Host& host, const ScriptOptions& options)
    : overlay_(options.dryRun ? std::make_unique<OverlayFileSystem>(host.files, host.clock)
                              : nullptr),
      shell_(options.dryRun ? std::make_unique<NotRunShell>() : nullptr),
      host_{overlay_ != nullptr ? *overlay_ : host.files,
            options.screensOff() ? nullConsole_ : host.console,
            host.keyboard,
            host.signals,
            host.clock,
            host.environment,
            shell_ != nullptr ? *shell_ : host.shell,
            host.errors,
            host.output} {
  std::ostream& output = host.output != nullptr ? *host.output : std::cout;
  // JSON takes precedence over a dry run. ScreenReport gets host.console itself, not the null
  // console host_ may hold, and --quiet silences it instead.
  if (options.json) {
    report_ = std::make_unique<JsonReport>(output, options.dryRun);
  } else if (options.dryRun) {
    report_ = std::make_unique<DryRunReport>(output, LocaleUsesUtf8());
  } else {
    report_ = std::make_unique<ScreenReport>(host.console, options.quiet);
  }
}

}  // namespace quill
