#pragma once
// The application object: chooses the kit backend, routes the debug output and the report
// trace, and runs the main window, whose modal loop is the whole main loop.
#include <QString>
#include <optional>

namespace qdr::ui {

struct StartOptions {
  bool simulate = false;
  QString benchFile;     // with simulate: empty for the default bench
  bool trace = false;    // every report to stderr
  bool debug = false;    // the debug output to stderr
  QString screenshot;    // save the window there once the automatic connect is done, then quit
  QString language;      // "de" or "en" for this run; empty: the desktop's
};

// Reads the window's few options. Returns an error text for an unknown option.
QString ParseStartOptions(const QStringList& arguments, StartOptions& options, bool& help, bool& version);

class CqdrconfiguratorApp {
 public:
  explicit CqdrconfiguratorApp(StartOptions options) : options_(std::move(options)) {}
  // Runs the window; the process's exit status.
  int InitInstance();

 private:
  StartOptions options_;
};

}  // namespace qdr::ui
