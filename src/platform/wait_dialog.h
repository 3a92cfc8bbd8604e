#pragma once
// The "Please Wait" window that long device operations show, with a progress bar the
// operation moves itself. It lives on the stack of the operation: the window closes when
// the object goes.
#include <QCoreApplication>
#include <QDialog>
#include <QString>

class QProgressBar;

namespace qdr::ui {

class CWaitDlg : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(CWaitDlg)

 public:
  CWaitDlg();
  ~CWaitDlg() override;

  // Opens the window over parent, centred on it, with caption and a bar of stepCount steps.
  void Show(const QString& caption, int stepCount, QWidget* parent);

  // Moves the bar to position, repaints at once and lets waiting events run, twice.
  void SetPosition(int position);

  QProgressBar* progress = nullptr;  // the bar of the template
  bool isOpen = false;
  int stepCount = 0;

 protected:
  void reject() override {}  // no close box and no Escape: the operation ends it
};

}  // namespace qdr::ui
