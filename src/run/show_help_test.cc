/*
 * Checks that each of the three help screens, with and without a message, ends the run by throwing
 * RunEnded. The status must be completed for an empty message and fatal otherwise, and the screen
 * must have been drawn.
 */
#include "run/show_help.h"

#include <gtest/gtest.h>

#include <string>

#include "run/run_end.h"
#include "support/test_host.h"

namespace quill {
namespace {

TEST(HelpScreenEndTest, EndsTheRunWithTheStatusOfTheMessage) {
  struct Case {
    void (*show)(quill::Run&, std::string_view);
    const char* message;
    int status;
  };
  const Case cases[] = {
      {ShowUsageScreen, "", kExitCompleted},
      {ShowUsageScreen, "ERROR IN PARAMETERS", kExitFatalMessage},
      {ShowInputHelp, "", kExitCompleted},
      {ShowInputHelp, "INPUT FILE(S) PARAMETER MISSING", kExitFatalMessage},
      {ShowOutputHelp, "", kExitCompleted},
      {ShowOutputHelp, "OUTPUT FILE PARAMETER MISSING", kExitFatalMessage},
  };
  for (const Case& c : cases) {
    testing::TestHost test_host;
    quill::Run run(test_host.host);
    try {
      c.show(run, c.message);
      // A screen must never return normally, so reaching this line fails the case.
      ADD_FAILURE() << "the screen returned";
    } catch (const RunEnded& ended) {
      EXPECT_EQ(ended.status, c.status) << c.message;
    }
    // Checked for every case, so a screen that ends the run without drawing fails here.
    EXPECT_NE(test_host.screen.RowText(1).find("Scriptorel"), std::string::npos);
  }
}

}  // namespace
}  // namespace quill
