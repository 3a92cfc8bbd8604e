// quadrelctl: the command-line configurator on the same core as the window.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/session.h"

int main(int argc, char** argv) {
  // past a file-size limit (ulimit -f) a save then fails with its reason instead of the
  // kernel ending the process without a word
  std::signal(SIGXFSZ, SIG_IGN);
  // a reader that goes away (quadrelctl identify | head) makes writes fail instead of ending
  // the process before the module is switched off, or with a driver still blinking
  std::signal(SIGPIPE, SIG_IGN);
  using namespace qdr::cli;
  Options options;
  if (const std::string error = ParseOptions(argc, argv, options); !error.empty()) {
    std::fprintf(stderr, "quadrelctl: %s (see quadrelctl --help)\n", error.c_str());
    return kUsage;
  }
  if (options.help) {
    std::fputs(kHelpText, stdout);
    return kOk;
  }
  if (options.version) {
    std::printf("quadrelctl %s\n", QUADREL_VERSION);
    return kOk;
  }
  if (options.command.empty()) {
    std::fprintf(stderr, "quadrelctl: no command given (see quadrelctl --help)\n");
    return kUsage;
  }
  const Command* command = FindCommand(options.command);
  if (command == nullptr) {
    std::fprintf(stderr, "quadrelctl: unknown command \"%s\" (see quadrelctl --help)\n",
                 options.command.c_str());
    return kUsage;
  }
  Console console(options.yes, !options.trace);
  Session session(options, console);
  int status = kFailed;
  try {
    status = command->run(session);
  } catch (const std::exception& error) {
    // the session still switches the module off and keeps the bench on the way out
    console.Error(std::string("internal error: ") + error.what());
  }
  // a change the bench could not keep is a failure, whatever the command said
  const int finished = session.Finish();
  return status != kOk ? status : finished;
}
