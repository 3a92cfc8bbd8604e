/*
 * Turns the command line into a StartOptions and runs the configurator's window from start to exit
 * status. The parser hands help, version and error texts back to its caller and prints nothing
 * itself. The run puts the debug and trace sinks, the kit backend and, for a screenshot, a
 * self-answering prompter in place before the dialog's loop starts. When that loop ends, it checks
 * that the simulated bench was saved, then takes these process-wide hooks out again.
 */
#include "mainwindow/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "common/debug_output.h"
#include "kit/hid/hid_backend.h"
#include "kit/kit_backend.h"
#include "bench/sim_backend.h"
#include "mainwindow/language.h"
#include "mainwindow/main_dialog.h"
#include "platform/accessible_controls.h"
#include "platform/prompter.h"

// The QtInfoMsg threshold keeps debug lines off by default. A logging rule must read
// "quadrel.debug.debug=true", since Qt takes a trailing ".debug" as the message type.
Q_LOGGING_CATEGORY(quadrelDebug, "quadrel.debug", QtInfoMsg)

namespace qdr::ui {
namespace {

// With --screenshot nobody is there to answer: messages go to stderr and are confirmed.
class UnattendedPrompter : public Prompter {
 public:
  Answer Message(QWidget*, const QString& text, const QString& caption, Buttons buttons, Icon) override {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(QString(text).replace("\r\n", " ")));
    switch (buttons) {
      case Buttons::YesNo: return Answer::Yes;
      case Buttons::YesNoSafeNo: return Answer::No;  // the default button
      // OkCancel questions land here too, so they are confirmed like plain notices.
      default: return Answer::Ok;
    }
  }
  std::optional<QString> ChooseFile(QWidget*, const FileRequest&) override { return std::nullopt; }
};

}  // namespace

// Stops at the first argument it cannot use; options read before it stay set. Index 0 is the
// program name and is skipped.
QString ParseStartOptions(const QStringList& arguments, StartOptions& options, bool& help, bool& version) {
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg == QLatin1String("--simulate")) {
      options.simulate = true;
    } else if (arg.startsWith(QLatin1String("--simulate="))) {
      options.simulate = true;
      // 11 is the length of "--simulate=", so "--simulate=a.txt" gives "a.txt"; with nothing after
      // the sign the name stays empty and the default bench is used.
      options.benchFile = arg.mid(11);
    } else if (arg == QLatin1String("--trace")) {
      options.trace = true;
    } else if (arg == QLatin1String("--debug")) {
      options.debug = true;
    } else if (arg == QLatin1String("--screenshot") && i + 1 < arguments.size()) {
      // Takes the next argument whatever it looks like. As the last argument, "--screenshot" fails
      // the condition and ends up as an unknown option.
      options.screenshot = arguments[++i];
    } else if (arg.startsWith(QLatin1String("--screenshot="))) {
      options.screenshot = arg.mid(13);
    } else if ((arg == QLatin1String("--language") && i + 1 < arguments.size()) ||
               arg.startsWith(QLatin1String("--language="))) {
      options.language = arg.contains(QLatin1Char('=')) ? arg.mid(11) : arguments[++i];
      // An empty language would mean the desktop's, so "--language=" is refused here instead of
      // being silently accepted.
      if (options.language.isEmpty() || !ChooseLanguage(options.language, {}))
        return QStringLiteral("unknown language %1 (de or en)").arg(options.language);
    } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      help = true;
    } else if (arg == QLatin1String("--version")) {
      version = true;
    } else {
      return QStringLiteral("unknown option %1").arg(arg);
    }
  }
  return {};
}

int CqdrconfiguratorApp::InitInstance() {
  // before the first widget: an interface once made is kept for the widget's life
  InstallAccessibleControls();
  if (options_.debug) {
    // straight to stderr: a logging category may be filtered or sent to the journal
    SetDebugSink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); });
  } else {
    SetDebugSink([](std::string_view text) {
      QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
      qCDebug(quadrelDebug).noquote() << line;
    });
  }
  if (options_.trace)
    kit::SetTraceSink([](std::string_view line) {
      // A string_view need not end in a null character, hence the explicit length.
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });

  sim::SimBackend* bench = nullptr;
  if (options_.simulate) {
    std::string error;
    auto made = sim::MakeSimulatedBench(options_.benchFile.toStdString(), error);
    if (!made) {
      std::fprintf(stderr, "quadrel-configurator: %s\n", error.c_str());
      return 1;
    }
    // Kept only to ask for the save error later; ownership moves to the kit on the next line, so
    // that question must come before the backend is replaced.
    bench = made.get();
    kit::UseBackend(std::move(made));
  } else {
    kit::UseBackend(hid::MakeHidBackend());
  }

  // Declared before the dialog so that it is destroyed after it.
  UnattendedPrompter unattended;
  CqdrconfiguratorDlg dialog;
  if (!options_.screenshot.isEmpty()) {
    InstallPrompter(&unattended);
    dialog.SetAfterAutoConnect([&dialog, this] {
      // after the events already posted (layouts, repaints), so the picture shows them
      QTimer::singleShot(0, &dialog, [&dialog, this] {
        if (!dialog.grab().save(options_.screenshot))
          std::fprintf(stderr, "quadrel-configurator: cannot save %s\n", qPrintable(options_.screenshot));
        else
          std::fprintf(stderr, "Screenshot saved to %s\n", qPrintable(options_.screenshot));
        // Runs whether or not the picture was saved, so an unattended run does not wait for a
        // user.
        dialog.OnExit();
      });
    });
  }
  dialog.exec();
  int status = 0;
  // the window released the module on its way out; the bench then wrote itself back
  if (bench != nullptr && !bench->SaveError().empty()) {
    const std::string error = bench->SaveError();
    std::fprintf(stderr, "quadrel-configurator: the simulated bench was not saved: %s\n", error.c_str());
    // The prompter is still installed here: in a screenshot run this goes to stderr instead of
    // waiting for a click.
    ShowMessage(nullptr,
                QCoreApplication::translate("CqdrconfiguratorApp",
                                            "The simulated bench was not saved, so what was changed on it is lost:"
                                            "\r\n%1")
                    .arg(QString::fromStdString(error)),
                QCoreApplication::translate("CqdrconfiguratorApp", "Simulated bench"), Buttons::Ok, Icon::Error);
    status = 1;
  }
  InstallPrompter(nullptr);
  // The backend goes before the sinks, so anything it reports while going still has somewhere to
  // go.
  kit::UseBackend(nullptr);
  kit::SetTraceSink(nullptr);
  SetDebugSink(nullptr);
  return status;
}

}  // namespace qdr::ui
