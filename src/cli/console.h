#pragma once
// Where quadrelctl talks to people and scripts: results on stdout, one line per failure on
// stderr, questions and progress on the terminal only.
#include <cstdio>
#include <string>
#include <string_view>

namespace qdr::cli {

class Console {
 public:
  Console(bool assumeYes);

  void Out(std::string_view text);                 // a result line (newline added)
  void Error(std::string_view text);               // "quadrelctl: text" on stderr
  // Shows "label done/total" on the terminal; nothing when stderr is not a terminal.
  void Progress(std::string_view label, int done, int total);
  void EndProgress();

  enum class Answer { Yes, No, Refused };
  // Asks question with [y/N] on the terminal; Yes at once with --yes; Refused (after saying
  // so, naming --yes) when stdin is not a terminal.
  Answer Confirm(std::string_view question);

 private:
  bool assumeYes_;
  bool stdinTerminal_;
  bool stderrTerminal_;
  bool progressShown_ = false;
};

}  // namespace qdr::cli
