#pragma once
// The main window on a bench of one module, its one driver read out and selected by the
// automatic connect; a scripted prompter answers the window's questions.
#include <QStringList>
#include <memory>

#include "scripted_prompter.h"
#include "window_fixture.h"

namespace qdr::test {

class WindowOnBench {
 public:
  explicit WindowOnBench(std::vector<sim::DriverState> drivers = {WindowDriver(0x20)})
      : bench(UseWindowBench({MakeModule(0x1501, std::move(drivers))})),
        dialog(std::make_unique<ui::CqdrconfiguratorDlg>()) {
    ShowAndConnect(*dialog);
    bench->Log().Clear();
    prompter.shown.clear();
  }
  ~WindowOnBench() {
    dialog.reset();
    kit::UseBackend(nullptr);
  }
  WindowOnBench(const WindowOnBench&) = delete;
  WindowOnBench& operator=(const WindowOnBench&) = delete;

  // The reports the module received since the last call, as trace lines.
  QStringList Sent() {
    QStringList lines = Written(bench);
    bench->Log().Clear();
    return lines;
  }
  sim::DriverState& Driver(std::uint8_t address7 = 0x20) { return bench->Driver(0, address7)->State(); }
  sim::SimModule& Module() { return *bench->Modules()[0]; }
  // The driver leaves the bus: every request to it goes unanswered.
  void Unplug(std::uint8_t address7 = 0x20) { Driver(address7).unplugAfter = 1; }

  sim::SimBackend* bench;
  ScriptedPrompter prompter;
  std::unique_ptr<ui::CqdrconfiguratorDlg> dialog;
};

// A click of the left mouse button in the middle of control.
inline void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

// "02 C3 40 0B 8F" and more, each as the trace line of an 8-byte report on pipe 1.
inline QStringList Reports(std::initializer_list<const char*> bytes) {
  QStringList lines;
  for (const char* report : bytes) lines << Padded(QString::fromLatin1(report));
  return lines;
}

}  // namespace qdr::test
