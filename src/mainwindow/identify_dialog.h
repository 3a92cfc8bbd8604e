#pragma once
// The small window shown while the selected driver shows itself: which driver, how long it
// has been at it, and a Stop button. It lives on the stack of the identify command, which
// asks it between the core's steps whether to go on; nothing here writes to a driver.
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qdr::ui {

class CIdentifyDlg : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(CIdentifyDlg)

 public:
  CIdentifyDlg();

  // Opens the window over parent, modal and centred on it, saying that the driver at
  // address7 shows itself for seconds.
  void Show(int address7, int seconds, QWidget* parent);

  // Lets waiting events run (a click on Stop among them) and moves the bar to the time
  // gone; false once Stop was pressed or the window was closed.
  bool KeepGoing();

  QLabel* Text() const { return text_; }
  QProgressBar* Progress() const { return progress_; }
  QPushButton* StopButton() const { return stop_; }

 protected:
  // Escape and the close box stop it as the button does; the command closes the window
  // once the driver is put back.
  void reject() override { OnStop(); }

 private:
  void OnStop();

  QLabel* text_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* stop_ = nullptr;
  QElapsedTimer clock_;
  bool stopRequested_ = false;
};

}  // namespace qdr::ui
