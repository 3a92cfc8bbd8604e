/*
 * Shows a driver's name, a time bar and a Stop button while the caller does the work. Show comes
 * first, since it starts the clock that KeepGoing reads. The caller then repeats KeepGoing, which
 * also lets a click reach OnStop; that only sets a flag and leaves the window open.
 */
#include "mainwindow/identify_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/pump_messages.h"
#include "protocol/device_identity.h"

namespace qdr::ui {

CIdentifyDlg::CIdentifyDlg()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(tr("Identify device"));
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignCenter);
  progress_ = new QProgressBar(this);
  progress_->setTextVisible(false);
  progress_->setAccessibleName(tr("Time shown"));
  stop_ = new QPushButton(tr("&Stop"), this);
  stop_->setDefault(true);
  layout->addWidget(text_);
  layout->addWidget(progress_);
  layout->addWidget(stop_, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(stop_, &QPushButton::clicked, this, &CIdentifyDlg::OnStop);
}

void CIdentifyDlg::Show(int address7, int seconds, QWidget* parent) {
  if (parent != nullptr) parent->window()->show();  // the main window shows before this one
  // Passing the flags keeps this a window of its own; setParent with the parent alone would turn
  // it into a child widget inside the parent.
  setParent(parent, windowFlags());
  setWindowModality(Qt::ApplicationModal);
  text_->setText(tr("The Quadrel at %1 is showing itself:\nits outputs blink for %2 seconds.")
                     .arg(QString::fromStdString(DeviceListText(address7)))
                     .arg(seconds));
  text_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 44);
  progress_->setRange(0, seconds * 1000);
  progress_->setValue(0);
  adjustSize();
  if (parent != nullptr) move(parent->window()->frameGeometry().center() - rect().center());
  clock_.start();
  show();
  raise();
  stop_->setFocus();
  repaint();
}

bool CIdentifyDlg::KeepGoing() {
  // The bar counts milliseconds and ignores values beyond its range, so the time is capped: at
  // 5200 ms of a 5 second run it gets 5000 and shows full.
  progress_->setValue(static_cast<int>(std::min<qint64>(clock_.elapsed(), progress_->maximum())));
  PumpMessages();
  // Read after the events have run, so a click handled in this very call already ends the work.
  return !stopRequested_;
}

void CIdentifyDlg::OnStop() {
  stopRequested_ = true;
  // the driver is being put back; a second press would change nothing
  stop_->setEnabled(false);
  text_->setText(tr("Putting the Quadrel back as it was..."));
}

}  // namespace qdr::ui
