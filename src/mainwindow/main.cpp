// quadrel-configurator: the configurator's window.
#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <csignal>
#include <cstdio>

#include "mainwindow/application.h"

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
                 "  --simulate[=BENCH]  use the simulated bench (default: the bench in the user's state folder)\n"
                 "  --trace             every report written and read to stderr\n"
                 "  --debug             the configurator's debug output to stderr\n"
                 "  --screenshot FILE   save the window as PNG once it has connected and read the driver, then quit\n",
                 error.isEmpty() ? "" : qPrintable(QStringLiteral("quadrel-configurator: ") + error),
                 error.isEmpty() ? "" : "\n");
    return error.isEmpty() ? 0 : 2;
  }

  // the toolbar tooltips in German when the user's interface language is German
  QTranslator translator;
  if (translator.load(QLocale(), QStringLiteral("quadrel"), QStringLiteral("_"), QStringLiteral(":/i18n")))
    QApplication::installTranslator(&translator);

  qdr::ui::CqdrconfiguratorApp app(options);
  return app.InitInstance();
}
