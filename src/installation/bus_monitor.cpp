/*
 * Shows trace lines in a pane and keeps the latest of them, listening to the kit only while the
 * pane is visible. A line comes in through the sink that Listen sets, is passed to the window's
 * thread if it arrived on another, and ends in Add, which stamps it, stores it in lines_ and
 * appends it to the view. During a pause the view falls behind lines_, and resuming rebuilds it
 * from there.
 */
#include "installation/bus_monitor.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTime>
#include <QVBoxLayout>

#include "common/atomic_file.h"
#include "kit/kit_backend.h"
#include "platform/prompter.h"

namespace qdr::ui {

BusMonitorPane::BusMonitorPane(QWidget* parent) : QWidget(parent) {
  setAccessibleName(tr("Bus monitor"));
  title_ = new QLabel(tr("Bus monitor (the latest %1 reports)").arg(kMaxLines), this);
  view_ = new QPlainTextEdit(this);
  view_->setReadOnly(true);
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The same limit as for lines_, so the view drops its oldest line when the list does.
  view_->setMaximumBlockCount(kMaxLines);
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view_->setAccessibleName(tr("Reports on the bus"));
  title_->setBuddy(view_);

  // In the order of the Button enum, since one index picks both the text and the button.
  static const char* const kTexts[ButtonCount] = {
      QT_TRANSLATE_NOOP("BusMonitorPane", "&Pause"), QT_TRANSLATE_NOOP("BusMonitorPane", "C&lear"),
      QT_TRANSLATE_NOOP("BusMonitorPane", "Cop&y"), QT_TRANSLATE_NOOP("BusMonitorPane", "Sa&ve…")};
  auto* row = new QHBoxLayout;
  row->addWidget(title_, 1);
  for (int b = 0; b < ButtonCount; ++b) {
    buttons_[b] = new QPushButton(tr(kTexts[b]), this);
    buttons_[b]->setAutoDefault(false);
    row->addWidget(buttons_[b]);
  }
  buttons_[Pause]->setCheckable(true);
  buttons_[Pause]->setToolTip(tr("Hold the view still; reports keep being kept"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->addLayout(row);
  layout->addWidget(view_);
  setFixedHeight(220);

  connect(buttons_[Pause], &QPushButton::toggled, this, &BusMonitorPane::OnPause);
  connect(buttons_[Clear], &QPushButton::clicked, this, &BusMonitorPane::OnClear);
  connect(buttons_[Copy], &QPushButton::clicked, this, &BusMonitorPane::OnCopy);
  connect(buttons_[Save], &QPushButton::clicked, this, &BusMonitorPane::OnSave);
}

// Takes the sink away even if no hide event came first.
BusMonitorPane::~BusMonitorPane() { Listen(false); }

void BusMonitorPane::showEvent(QShowEvent* event) {
  Listen(true);
  QWidget::showEvent(event);
}

void BusMonitorPane::hideEvent(QHideEvent* event) {
  Listen(false);
  QWidget::hideEvent(event);
}

void BusMonitorPane::Listen(bool on) {
  if (!on) {
    kit::SetMonitorSink(nullptr);
    return;
  }
  // Turns null once the pane is destroyed, which can happen while a line is still queued. It is
  // tested just before use, on the window's thread.
  QPointer<BusMonitorPane> pane(this);
  kit::SetMonitorSink([pane](std::string_view line) {
    // Makes a copy of the characters, because the queued call runs after the sink has returned.
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    // the kit's lock is held here: the line is only handed on, on the window's thread
    if (QThread::currentThread() == qApp->thread()) {
      if (pane) pane->Add(text);
    } else {
      QMetaObject::invokeMethod(
          qApp,
          [pane, text] {
            if (pane) pane->Add(text);
          },
          Qt::QueuedConnection);
    }
  });
}

void BusMonitorPane::Add(const QString& traceLine) {
  const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("  ") + traceLine;
  lines_.push_back(line);
  if (lines_.size() > static_cast<std::size_t>(kMaxLines)) lines_.pop_front();
  if (!paused_) view_->appendPlainText(line);
}

void BusMonitorPane::OnPause(bool paused) {
  paused_ = paused;
  // For callers other than the button. A change emits toggled and enters this method once more
  // with the same value, where setChecked changes nothing and the recursion ends.
  buttons_[Pause]->setChecked(paused);
  if (paused) return;
  // what came meanwhile shows now
  view_->setPlainText(Lines().join(QLatin1Char('\n')));
  // Replacing the text leaves the cursor at the start; moving it scrolls to the newest line.
  view_->moveCursor(QTextCursor::End);
}

void BusMonitorPane::OnClear() {
  lines_.clear();
  view_->clear();
}

void BusMonitorPane::OnCopy() {
  // Qt separates the lines of a selection with U+2029, which other programs would not take as a
  // line end.
  const QString selected = view_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  QApplication::clipboard()->setText(selected.isEmpty() ? Lines().join(QLatin1Char('\n')) + QLatin1Char('\n')
                                                        : selected);
}

void BusMonitorPane::OnSave() {
  FileRequest request;
  request.save = true;
  request.filter = tr("Text (*.txt)|*.txt|All Files (*.*)|*.*||");
  request.defaultSuffix = QStringLiteral("txt");
  request.initialName = QStringLiteral("bus.txt");
  const std::optional<QString> file = ChooseFileWhereLastUsed(window(), request);
  if (!file) return;
  QString text = Lines().join(QLatin1Char('\n'));
  // With no lines kept, the saved file is empty, not a single line end.
  if (!text.isEmpty()) text += QLatin1Char('\n');
  if (const std::string error = WriteFileAtomically(file->toStdString(), text.toStdString()); !error.empty())
    ShowMessage(window(), tr("The monitor's reports were not saved:\r\n%1").arg(QString::fromStdString(error)),
                tr("Bus monitor"), Buttons::Ok, Icon::Error);
}

}  // namespace qdr::ui
