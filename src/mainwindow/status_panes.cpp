#include "mainwindow/status_panes.h"

#include <QFrame>
#include <QLabel>

#include "platform/accessible_label.h"
#include "platform/accessible_status_bar.h"

namespace qdr::ui {
namespace {
constexpr int kRightEdges[] = {80, 110, 150, 300, 340, 400, 440};
constexpr bool kBordered[] = {false, true, false, true, false, true, false, true, true};
constexpr int kIndent = 3;     // text and icon from the pane's left edge
constexpr int kIconSize = 16;  // the icon's width and height
}  // namespace

StatusPanes::StatusPanes(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < kPaneCount; ++i) {
    auto* pane = new QLabel(this);
    pane->setFrameStyle(kBordered[i] ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    pane->setIndent(kIndent);
    pane->setTextFormat(Qt::PlainText);
    panes_[static_cast<std::size_t>(i)] = pane;
  }
  ReadAsNews(panes_[kMessagePane]);
}

void StatusPanes::SetText(int pane, const QString& text) {
  QLabel* shown = panes_.at(static_cast<std::size_t>(pane));
  shown->setText(text);
  TellReadersTextChanged(shown);
}

QString StatusPanes::Text(int pane) const { return panes_.at(static_cast<std::size_t>(pane))->text(); }

void StatusPanes::SetName(int pane, const QString& name) {
  panes_.at(static_cast<std::size_t>(pane))->setAccessibleName(name);
  // a reader's view of the bar: the named panes, whose names hold their captions
  QList<QWidget*> items;
  for (QLabel* named : panes_)
    if (!named->accessibleName().isEmpty()) items << named;
  ShowAsStatusBar(this, items);
}

void StatusPanes::SetIcon(int pane, const QIcon& icon, int pictureId, const QString& name) {
  const auto index = static_cast<std::size_t>(pane);
  QLabel*& picture = icons_.at(index);
  if (picture == nullptr) {
    // the picture lies on the pane at its left; the pane's text follows it
    picture = new QLabel(panes_[index]);
    panes_[index]->setIndent(kIndent + kIconSize + kIndent);
    PlaceIcon(pane);
    picture->show();
  }
  picture->setPixmap(icon.pixmap(kIconSize, kIconSize));
  picture->setAccessibleName(name);
  iconIds_.at(index) = pictureId;
  TellReadersTextChanged(panes_[index]);  // a pane without text reads as its picture
}

int StatusPanes::RowHeight() const { return fontMetrics().height() + 8; }

QSize StatusPanes::sizeHint() const { return {kRightEdges[6] + 80, 2 * RowHeight()}; }

void StatusPanes::resizeEvent(QResizeEvent*) {
  const int row = RowHeight();
  int left = 0;
  int previousEdge = 0;
  for (int i = 0; i < kMessagePane; ++i) {
    QLabel* pane = panes_[static_cast<std::size_t>(i)];
    int paneWidth = i < kMessagePane - 1 ? kRightEdges[i] - previousEdge : width() - left;
    // a caption longer than its pane (a translation's) widens it; the panes after it move right
    if (!kBordered[i] && !pane->text().isEmpty())
      paneWidth = std::max(paneWidth, pane->fontMetrics().horizontalAdvance(pane->text()) + kIndent + 2);
    if (i < kMessagePane - 1) previousEdge = kRightEdges[i];
    pane->setGeometry(left, 2, std::max(0, paneWidth - 2), row - 4);
    PlaceIcon(i);
    left += paneWidth;
  }
  panes_[kMessagePane]->setGeometry(0, row, std::max(0, width() - 2), row - 4);
}

void StatusPanes::PlaceIcon(int pane) {
  QLabel* picture = icons_[static_cast<std::size_t>(pane)];
  if (picture == nullptr) return;
  const QLabel* owner = panes_[static_cast<std::size_t>(pane)];
  // where the pane drew a picture of its own: at the left of its contents, centred upright
  const QRect contents = owner->contentsRect();
  picture->setGeometry(contents.left(), contents.top() + (contents.height() - kIconSize) / 2, kIconSize, kIconSize);
}

}  // namespace qdr::ui
