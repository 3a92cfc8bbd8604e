#pragma once
// The status bar: eight panes in a row whose right edges lie at fixed pixel positions, the
// last reaching to the window's edge; pane 1 shows the connection icon. Below them the
// message line, the ninth pane, tells what the last action did.
#include <QIcon>
#include <QString>
#include <QWidget>
#include <array>

class QLabel;

namespace qdr::ui {

class StatusPanes : public QWidget {
 public:
  static constexpr int kPaneCount = 9;
  static constexpr int kMessagePane = 8;
  explicit StatusPanes(QWidget* parent);

  void SetText(int pane, const QString& text);
  QString Text(int pane) const;
  // What a screen reader calls the pane, with its text: "Serial: 12345678"; the text is
  // also its value, and a change of it is told to the reader. A reader's view of the bar
  // holds the named panes alone: the unnamed ones are captions, whose words the names hold.
  // The message line is announced whenever its text changes.
  void SetName(int pane, const QString& name);
  // A 16 x 16 picture in front of the pane's text, called `name` by a screen reader (and
  // read as the value of a named pane without text); remembers which picture it shows.
  void SetIcon(int pane, const QIcon& icon, int pictureId, const QString& name);
  int IconId(int pane) const { return iconIds_[static_cast<std::size_t>(pane)]; }

  // One row's height; the bar is two rows high.
  int RowHeight() const;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceIcon(int pane);

  std::array<QLabel*, kPaneCount> panes_{};
  std::array<QLabel*, kPaneCount> icons_{};  // created with a pane's first icon
  std::array<int, kPaneCount> iconIds_{};
};

}  // namespace qdr::ui
