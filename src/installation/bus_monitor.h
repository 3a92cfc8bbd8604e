#pragma once
// The bus monitor: a pane below the main window that shows every report as the trace
// writes it, time-stamped, while it is open. It keeps the latest kMaxLines only, and
// costs nothing while closed: the kit makes no line then.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qdr::ui {

class BusMonitorPane : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(BusMonitorPane)

 public:
  static constexpr int kMaxLines = 5000;
  enum Button { Pause, Clear, Copy, Save, ButtonCount };

  explicit BusMonitorPane(QWidget* parent);
  ~BusMonitorPane() override;

  // A report's trace line, time-stamped now. While paused the line is kept but not shown.
  void Add(const QString& traceLine);
  void OnPause(bool paused);
  void OnClear();
  // The selected text, or every line kept, to the clipboard.
  void OnCopy();
  // Every line kept to a text file chosen by the user, written whole or not at all.
  void OnSave();

  // the lines kept, oldest first
  QStringList Lines() const { return {lines_.begin(), lines_.end()}; }
  QPlainTextEdit* View() const { return view_; }
  QLabel* Title() const { return title_; }
  QPushButton* ButtonOf(Button button) const { return buttons_[button]; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Listen(bool on);

  QLabel* title_ = nullptr;
  QPlainTextEdit* view_ = nullptr;
  QPushButton* buttons_[ButtonCount] = {};
  std::deque<QString> lines_;
  bool paused_ = false;
};

}  // namespace qdr::ui
