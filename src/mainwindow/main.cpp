// quadrel-configurator: the configurator's window.
#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <csignal>
#include <cstdio>

#include "mainwindow/application.h"
#include "mainwindow/language.h"
#include "mainwindow/window_help.h"

int main(int argc, char** argv) {
  // past a file-size limit (ulimit -f) a write then fails with its reason instead of the
  // kernel ending the process without a word
  std::signal(SIGXFSZ, SIG_IGN);
  // the options are read before the window system is reached: --help and --version work
  // without a display, as they must when the manual page is made from --help at build
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  qdr::ui::StartOptions options;
  bool help = false;
  bool version = false;
  const QString error = qdr::ui::ParseStartOptions(arguments, options, help, version);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "quadrel-configurator: %s\n%s", qPrintable(error), qdr::ui::kWindowUsage);
    return 2;
  }
  if (help) {
    std::fputs(qdr::ui::kWindowHelp, stdout);
    return 0;
  }
  if (version) {
    std::printf("quadrel-configurator %s\n", QUADREL_VERSION);
    return 0;
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quadrel-configurator"));
  QApplication::setApplicationVersion(QStringLiteral(QUADREL_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("quadrel-configurator"));  // its entry and icon

  // the window in German when asked, or when the desktop's language is German
  const qdr::ui::Translations translations(
      *qdr::ui::ChooseLanguage(options.language, QLocale::system().uiLanguages()));
  for (const QString& missing : translations.Missing())
    std::fprintf(stderr, "quadrel-configurator: %s is missing; those texts stay English\n", qPrintable(missing));

  qdr::ui::CqdrconfiguratorApp app(options);
  return app.InitInstance();
}
