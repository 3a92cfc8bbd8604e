/*
 * Builds the progress window from its dialog template and moves its bar while the operation runs.
 * Show creates the controls and sets progress, which SetPosition uses, so Show has to come first.
 * No modal loop runs here: the operation keeps control, and events are handled when SetPosition
 * pumps them.
 */
#include "platform/wait_dialog.h"

#include <QLabel>
#include <QProgressBar>

#include "platform/pump_messages.h"
#include "resources/control_ids.h"
#include "resources/dialog_builder.h"

namespace qdr::ui {
namespace {
namespace ids = wait_dialog_ids;
}  // namespace

CWaitDlg::CWaitDlg() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

CWaitDlg::~CWaitDlg() { isOpen = false; }

void CWaitDlg::Show(const QString& caption, int steps, QWidget* parent) {
  if (parent != nullptr) parent->window()->show();  // the main window shows before the wait window
  // Passing the flags keeps this a window of its own; setParent without them would embed it in the
  // parent as a child widget.
  setParent(parent, windowFlags());
  const DialogTemplate& dialog = Template(kWaitDialogTemplate);
  BuildControls(dialog, this);
  setFixedSize(TemplateSize(dialog, font()));
  progress = Control<QProgressBar>(this, ids::kProgress);
  progress->setValue(0);
  isOpen = true;
  progress->setRange(0, steps);

  if (parent != nullptr) {
    // centred on the parent's window rectangle, each division truncated toward zero
    const QRect frame = parent->window()->frameGeometry();
    const int left = frame.left();
    const int right = frame.left() + frame.width();
    const int top = frame.top();
    const int bottom = frame.top() + frame.height();
    // A frame with left 100 and width 801 has right 901; a dialog 301 wide then goes to 1001 / 2 -
    // 301 / 2 = 500 - 150 = 350.
    move((left + right) / 2 - width() / 2, (top + bottom) / 2 - height() / 2);
  }
  setWindowTitle(caption);
  Control<QLabel>(this, ids::kText)->setText(tr("Please wait..."));
  stepCount = steps;
  show();
  raise();
  repaint();
}

void CWaitDlg::SetPosition(int position) {
  progress->setValue(position);
  repaint();
  PumpMessages();
  PumpMessages();
}

}  // namespace qdr::ui
