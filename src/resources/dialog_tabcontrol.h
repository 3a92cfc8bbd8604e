#pragma once
#include <QWidget>

class QTabBar;

namespace qdr::ui {

// A tab control as a dialog has it: a row of tabs at the top and a framed page area below.
// The control doesn't manage pages: pages are ordinary children that the owner creates,
// moves (see tabRect) and shows or hides when currentChanged() arrives.
// currentChanged() is emitted when the user changes the current tab, never for a change
// made by code (setCurrentIndex), as a dialog's tab control notifies its owner.
class TabControl : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)

 public:
  explicit TabControl(QWidget* parent = nullptr);

  // Appends a tab and returns its index. The text is taken as Qt shows it: '&' marks a
  // mnemonic, "&&" shows one ampersand. The first tab added becomes current.
  int addTab(const QString& text);

  int count() const;
  // -1 while there are no tabs.
  int currentIndex() const;
  // An index out of range is ignored.
  void setCurrentIndex(int index);

  // The rectangle of tab `index` in this control's coordinates; an empty QRect for an index
  // out of range. As with any QRect, bottom() is the tab's last row of pixels; the edge
  // below the tab is y() + height(), so "one pixel below the tab" is y() + height() + 1.
  QRect tabRect(int index) const;

  // The tab row, for its text and look; don't add or remove tabs through it.
  QTabBar* tabBar() const { return tabBar_; }

  QSize sizeHint() const override;

 signals:
  void currentChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeTabBar();
  QRect pageFrameRect() const;

  QTabBar* tabBar_;
  bool selectingByCode_ = false;
};

}  // namespace qdr::ui
