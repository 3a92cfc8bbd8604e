#pragma once
// Where quadrelctl talks to people and scripts: results on stdout, one line per failure on
// stderr, questions and progress on the terminal only.
#include <cstdio>
#include <string>
#include <string_view>

namespace qdr::cli {

class Console {
 public:
  // showProgress false keeps the terminal free for the report trace
  Console(bool assumeYes, bool showProgress);

  void Out(std::string_view text);                 // a result line (newline added)
  void Error(std::string_view text);               // "quadrelctl: text" on stderr
  // Shows "label done/total" on the terminal; nothing when stderr is not a terminal.
  void Progress(std::string_view label, int done, int total);
  void EndProgress();

  enum class Answer { Yes, No, Refused };
  // Asks question with [y/N] on the terminal; Yes at once with --yes; Refused (after saying
  // so, naming --yes) when stdin is not a terminal.
  Answer Confirm(std::string_view question);
  // Says why and returns true when a question would be refused (no --yes, no terminal), so
  // a command can refuse before it sends anything at all.
  bool RefusesQuestions();

 private:
  bool assumeYes_;
  bool stdinTerminal_;
  bool stderrTerminal_;
  bool showProgress_;
  bool progressShown_ = false;
};

}  // namespace qdr::cli
