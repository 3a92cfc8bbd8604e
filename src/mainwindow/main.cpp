// quadrel-configurator: the configurator's window.
#include <QApplication>
#include <QLocale>
#include <csignal>
#include <cstdio>

#include "mainwindow/application.h"
#include "mainwindow/language.h"

int main(int argc, char** argv) {
  // past a file-size limit (ulimit -f) a write then fails with its reason instead of the
  // kernel ending the process without a word
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quadrel-configurator"));
  QApplication::setApplicationVersion(QStringLiteral(QUADREL_VERSION));

  qdr::ui::StartOptions options;
  bool help = false;
  const QString error = qdr::ui::ParseStartOptions(QApplication::arguments(), options, help);
  if (!error.isEmpty() || help) {
    std::fprintf(error.isEmpty() ? stdout : stderr,
                 "%s%s"
                 "usage: quadrel-configurator [--simulate[=BENCH]] [--trace] [--debug] [--screenshot FILE]\n"
                 "                            [--language de|en]\n"
                 "  --simulate[=BENCH]  use the simulated bench (default: the bench in the user's state folder)\n"
                 "  --trace             every report written and read to stderr\n"
                 "  --debug             the configurator's debug output to stderr\n"
                 "  --screenshot FILE   save the window as PNG once it has connected and read the driver, then quit\n"
                 "  --language de|en    the window in German or English for this run (default: the desktop's)\n",
                 error.isEmpty() ? "" : qPrintable(QStringLiteral("quadrel-configurator: ") + error),
                 error.isEmpty() ? "" : "\n");
    return error.isEmpty() ? 0 : 2;
  }

  // the window in German when asked, or when the desktop's language is German
  const qdr::ui::Translations translations(
      *qdr::ui::ChooseLanguage(options.language, QLocale::system().uiLanguages()));
  for (const QString& missing : translations.Missing())
    std::fprintf(stderr, "quadrel-configurator: %s is missing; those texts stay English\n", qPrintable(missing));

  qdr::ui::CqdrconfiguratorApp app(options);
  return app.InitInstance();
}
