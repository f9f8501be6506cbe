// The host a run works on, as the options for scripts make it from the
// program's own: with --dry-run a file system that keeps every write in
// memory (overlay_file_system.h) and a shell that runs nothing (the archiver
// is not run); with --dry-run, --quiet or --json a console that shows nothing.
// The report is the form they choose: JSON lines (--json), the lines of a dry
// run (--dry-run), or the screens' own (quiet or not).
#ifndef QUILLPCB_RUN_SCRIPT_HOST_H_
#define QUILLPCB_RUN_SCRIPT_HOST_H_

#include <memory>

#include "platform/host.h"
#include "platform/null_console.h"
#include "platform/overlay_file_system.h"
#include "run/run_context.h"
#include "run/run_report.h"

namespace quill {

class ScriptHost {
 public:
  // `host` must outlive this.
  ScriptHost(Host& host, const ScriptOptions& options);
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  Host& host() { return host_; }
  RunReport& report() { return *report_; }

 private:
  std::unique_ptr<OverlayFileSystem> overlay_;  // a dry run's
  NullConsole nullConsole_;
  std::unique_ptr<Shell> shell_;  // a dry run's
  Host host_;
  std::unique_ptr<RunReport> report_;
};

}  // namespace quill

#endif  // QUILLPCB_RUN_SCRIPT_HOST_H_
