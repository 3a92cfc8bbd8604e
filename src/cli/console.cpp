/*
 * Writes result lines to stdout and failures, progress and questions to stderr, so that redirected
 * results stay free of chatter. Progress is one line that is rewritten in place, and a shared flag
 * remembers whether it is on screen. Results, failures and questions clear it first, so their text
 * does not run into a half-written count. Whether a question may be asked depends on --yes and on
 * stdin being a terminal, both settled at construction.
 */
#include "cli/console.h"

#include <unistd.h>

#include <iostream>

namespace qdr::cli {

// The terminal checks are made once, so a Console has to be built after any redirection of stdin
// or stderr.
Console::Console(bool assumeYes, bool showProgress)
    : assumeYes_(assumeYes),
      stdinTerminal_(::isatty(STDIN_FILENO) == 1),
      stderrTerminal_(::isatty(STDERR_FILENO) == 1),
      showProgress_(showProgress) {}

// Flushes after each line, so that a script reading through a pipe gets it at once and not when
// the buffer fills.
void Console::Out(std::string_view text) {
  EndProgress();
  // A string_view need not end in a NUL, so the length is passed along; the stderr writers use
  // %.*s for the same reason.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Console::Error(std::string_view text) {
  EndProgress();
  std::fprintf(stderr, "quadrelctl: %.*s\n", static_cast<int>(text.size()), text.data());
}

// The carriage return without a newline lets the next call overwrite the line, so "scan 3/10" is
// replaced by "scan 4/10" in place. When output is suppressed the flag stays false and EndProgress
// writes nothing.
void Console::Progress(std::string_view label, int done, int total) {
  if (!stderrTerminal_ || !showProgress_) return;
  std::fprintf(stderr, "\r%.*s %d/%d", static_cast<int>(label.size()), label.data(), done, total);
  std::fflush(stderr);
  progressShown_ = true;
}

// Returns to the start of the line and erases to its end. The flag keeps these control characters
// out of stderr when no progress was drawn, and makes repeated calls harmless.
void Console::EndProgress() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", stderr);
  progressShown_ = false;
}

// Prints its message on each call that returns true, so a caller that gets true should stop and
// not go on to Confirm, which would say it again.
bool Console::RefusesQuestions() {
  if (assumeYes_ || stdinTerminal_) return false;
  Error("this command needs a confirmation and stdin is not a terminal: add --yes to confirm");
  return true;
}

// --yes is looked at first, so with it nothing is printed and stdin is not read. Refused is kept
// apart from No, so callers can tell a question that was never asked from one answered in the
// negative.
Console::Answer Console::Confirm(std::string_view question) {
  if (assumeYes_) return Answer::Yes;
  EndProgress();
  if (RefusesQuestions()) return Answer::Refused;
  std::fprintf(stderr, "%.*s [y/N] ", static_cast<int>(question.size()), question.data());
  std::fflush(stderr);
  std::string line;
  // End of input or a read error counts as No, so a closed stdin cannot confirm anything.
  if (!std::getline(std::cin, line)) return Answer::No;
  // Just these four spellings confirm; an empty line, "YES" or "y " with a trailing blank is a No,
  // as the prompt's capital N promises.
  return line == "y" || line == "Y" || line == "yes" || line == "Yes" ? Answer::Yes : Answer::No;
}

}  // namespace qdr::cli
