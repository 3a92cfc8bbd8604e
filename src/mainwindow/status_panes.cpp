#include "mainwindow/status_panes.h"

#include <QFrame>
#include <QLabel>

namespace qdr::ui {
namespace {
constexpr int kRightEdges[] = {80, 110, 150, 300, 340, 400, 440};
constexpr bool kBordered[] = {false, true, false, true, false, true, false, true};
}  // namespace

StatusPanes::StatusPanes(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < kPaneCount; ++i) {
    auto* pane = new QLabel(this);
    pane->setFrameStyle(kBordered[i] ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    pane->setIndent(3);
    pane->setTextFormat(Qt::PlainText);
    panes_[static_cast<std::size_t>(i)] = pane;
  }
}

void StatusPanes::SetText(int pane, const QString& text) { panes_.at(static_cast<std::size_t>(pane))->setText(text); }

QString StatusPanes::Text(int pane) const { return panes_.at(static_cast<std::size_t>(pane))->text(); }

void StatusPanes::SetIcon(int pane, const QIcon& icon, int pictureId) {
  panes_.at(static_cast<std::size_t>(pane))->setPixmap(icon.pixmap(16, 16));
  iconIds_.at(static_cast<std::size_t>(pane)) = pictureId;
}

QSize StatusPanes::sizeHint() const { return {kRightEdges[6] + 80, fontMetrics().height() + 8}; }

void StatusPanes::resizeEvent(QResizeEvent*) {
  int left = 0;
  for (int i = 0; i < kPaneCount; ++i) {
    const int right = i < kPaneCount - 1 ? kRightEdges[i] : width();
    panes_[static_cast<std::size_t>(i)]->setGeometry(left, 2, std::max(0, right - left - 2), height() - 4);
    left = right;
  }
}

}  // namespace qdr::ui
