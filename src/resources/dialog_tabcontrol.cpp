#include "resources/dialog_tabcontrol.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <algorithm>

namespace qdr::ui {

TabControl::TabControl(QWidget* parent) : QWidget(parent), tabBar_(new QTabBar(this)) {
  tabBar_->setObjectName(QStringLiteral("tabs"));
  tabBar_->setDrawBase(false);  // the page frame below draws the line under the tabs
  tabBar_->setExpanding(false);
  tabBar_->setUsesScrollButtons(true);
  // only the user's changes are notified: code that selects a tab runs no handler
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
    if (!selectingByCode_) emit currentChanged(index);
  });
  // the frame opens under the selected tab
  connect(tabBar_, &QTabBar::currentChanged, this, [this] { update(); });
  placeTabBar();
}

int TabControl::addTab(const QString& text) {
  const int index = tabBar_->addTab(text);
  placeTabBar();
  return index;
}

int TabControl::count() const { return tabBar_->count(); }

int TabControl::currentIndex() const { return tabBar_->currentIndex(); }

void TabControl::setCurrentIndex(int index) {
  if (index < 0 || index >= tabBar_->count()) return;
  selectingByCode_ = true;
  tabBar_->setCurrentIndex(index);
  selectingByCode_ = false;
}

QRect TabControl::tabRect(int index) const {
  if (index < 0 || index >= tabBar_->count()) return {};
  return tabBar_->tabRect(index).translated(tabBar_->pos());
}

QSize TabControl::sizeHint() const {
  const QSize bar = tabBar_->sizeHint();
  return {std::max(bar.width(), 200), bar.height() + 100};
}

void TabControl::paintEvent(QPaintEvent*) {
  QStyleOptionTabWidgetFrame option;
  option.initFrom(this);
  option.rect = pageFrameRect();
  option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  option.shape = QTabBar::RoundedNorth;
  option.tabBarSize = tabBar_->size();
  option.tabBarRect = tabBar_->geometry();
  option.selectedTabRect = tabRect(tabBar_->currentIndex());
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}

void TabControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTabBar();
}

void TabControl::placeTabBar() {
  tabBar_->setGeometry(0, 0, width(), tabBar_->sizeHint().height());
  update();
}

QRect TabControl::pageFrameRect() const {
  // the frame's top line runs under the tabs, where the selected tab opens into it
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  const int top = std::max(0, tabBar_->height() - overlap);
  return {0, top, width(), height() - top};
}

}  // namespace qdr::ui
