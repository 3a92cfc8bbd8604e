#include "platform/accessible_combo_box.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

#include "platform/accessible_text.h"
#include "platform/accessible_window.h"

namespace qdr::ui {
namespace {

// Combo boxes. On Linux Qt names a combo box by its current text, whatever its label; and
// choosing an item in its list through Qt's interfaces only selects the row in the closed
// (or open) list, without making it current or emitting activated().

void ChooseComboItem(QComboBox* combo, int row) {
  if (combo == nullptr || !combo->isEnabled() || !ReaderMayChange(combo) || row < 0 || row >= combo->count()) return;
  const QModelIndex item = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
  if (!(item.flags() & Qt::ItemIsEnabled)) return;
  // the order of a click into the list: closed, current, then the notifications
  const QPointer<QComboBox> chosen(combo);
  if (combo->view()->isVisible()) combo->hidePopup();
  combo->setCurrentIndex(row);
  if (chosen) emit chosen->activated(row);
  if (chosen) emit chosen->textActivated(chosen->itemText(row));
}

// Tells a reader of a new item in a closed list that has the focus (the arrow keys, a
// wheel, code): the item takes the reader's focus, as an item of the open list does. Qt
// offers readers no selection of a combo box to follow, so they would hear nothing.
void FollowChosenItem(QComboBox* combo) {
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int row) {
    if (row < 0 || !combo->hasFocus() || combo->view()->isVisible()) return;
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(combo);
    QAccessibleInterface* list = box != nullptr ? box->child(0) : nullptr;
    QAccessibleInterface* item = list != nullptr ? list->child(row) : nullptr;
    if (item == nullptr) return;
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  });
}

// The box shows its current item's text, which it offers as its text too: readers that find
// no selection read a box's value from there.
class ComboBoxInterface : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ComboBoxInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {
    FollowChosenItem(combo());
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // the list, and the edit box of an editable one
  int childCount() const override { return combo()->isEditable() ? 2 : 1; }

  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
    if (index == 1 && combo()->isEditable()) return QAccessible::queryAccessibleInterface(combo()->lineEdit());
    return nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == combo()->view()) return 0;
    if (combo()->isEditable() && child->object() == combo()->lineEdit()) return 1;
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    if (!combo()->isEditable()) return nullptr;
    const QLineEdit* edit = combo()->lineEdit();
    return QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y) ? child(1) : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
    return QAccessibleWidget::text(t);  // the accessible name, else the label's text
  }

  // A reader that sets the value chooses the item of that text.
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
    } else if (combo()->isEditable()) {
      if (combo()->isEnabled() && ReaderMayChange(combo())) combo()->setEditText(text);
    } else {
      ChooseComboItem(combo(), combo()->findText(text, Qt::MatchExactly));
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const bool open = combo()->view()->isVisible();
    state.hasPopup = true;
    state.expandable = true;
    state.expanded = open;
    state.collapsed = !open;
    state.editable = combo()->isEditable();
    return state;
  }

  QStringList actionNames() const override {
    return QStringList{Actions::showMenuAction(), Actions::pressAction()} + QAccessibleWidget::actionNames();
  }

  QString localizedActionDescription(const QString& name) const override {
    if (name == Actions::showMenuAction() || name == Actions::pressAction())
      return QComboBox::tr("Open the combo box selection popup");
    return QAccessibleWidget::localizedActionDescription(name);
  }

  // Opens the list, or closes an open one; the item is then chosen as the user chooses it.
  void doAction(const QString& name) override {
    if (name == Actions::showMenuAction() || name == Actions::pressAction()) {
      if (!combo()->isEnabled() || !ReaderMayChange(combo())) return;
      if (combo()->view()->isVisible()) {
        combo()->hidePopup();
      } else {
        combo()->showPopup();
      }
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  // text: the value, read only
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return {};
    return text(QAccessible::Value).mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(text(QAccessible::Value).size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

class ComboListInterface;

// One item of a combo box's list, by its row. Press or Toggle chooses it.
class ComboItemInterface : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleTableCellInterface {
 public:
  ComboItemInterface(QComboBox* combo, int row) : combo_(combo), row_(row) {}

  bool isValid() const override { return combo_ && row_ < combo_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    QAccessibleInterface* list = parent();
    return list != nullptr ? list->window() : nullptr;
  }

  QAccessibleInterface* parent() const override {
    return combo_ ? QAccessible::queryAccessibleInterface(combo_->view()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const QModelIndex item = Item();
    switch (t) {
      case QAccessible::Name: {
        const QString name = item.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? combo_->itemText(row_) : name;
      }
      case QAccessible::Description: {
        const QString description = item.data(Qt::AccessibleDescriptionRole).toString();
        return description.isEmpty() ? item.data(Qt::ToolTipRole).toString() : description;
      }
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid() || !combo_->view()->isVisible()) return {};
    const QAbstractItemView* list = combo_->view();
    return list->visualRect(Item()).translated(list->viewport()->mapToGlobal(QPoint(0, 0)));
  }

  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    const QAbstractItemView* list = combo_->view();
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    state.invisible = !list->isVisible();
    state.focused = list->isVisible() && list->currentIndex().row() == row_;
    state.disabled = !combo_->isEnabled() || !(Item().flags() & Qt::ItemIsEnabled);
    return state;
  }

  QStringList actionNames() const override {
    if (!isValid() || state().disabled) return {};
    return {Actions::pressAction(), Actions::toggleAction()};
  }
  void doAction(const QString& name) override {
    if (isValid() && (name == Actions::pressAction() || name == Actions::toggleAction()))
      ChooseComboItem(combo_, row_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // the chosen item is the selected one, whatever row the open list's cursor is on
  bool isSelected() const override { return isValid() && combo_->currentIndex() == row_; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return 0; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QModelIndex Item() const { return combo_->model()->index(row_, combo_->modelColumn(), combo_->rootModelIndex()); }

  QPointer<QComboBox> combo_;
  int row_;
};

// A combo box's list: its items, one column. Selecting a row chooses that item. It shows as
// the box's nameless pop-up, which readers pass over from the box to the item it holds:
// for a named list they would count and search its items (509 start slots) at every step.
class ComboListInterface : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  ComboListInterface(QWidget* list, QComboBox* combo) : QAccessibleWidget(list, QAccessible::PopupMenu), combo_(combo) {}

  ~ComboListInterface() override {
    for (const QAccessible::Id id : std::as_const(items_)) QAccessible::deleteAccessibleInterface(id);
  }

  bool isValid() const override { return QAccessibleWidget::isValid() && combo_; }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(combo_.data()); }
  int childCount() const override { return rowCount(); }
  QAccessibleInterface* child(int index) const override { return Item(index); }

  int indexOfChild(const QAccessibleInterface* child) const override {
    auto* cell = child != nullptr ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    return cell != nullptr && cell->table() == this ? cell->rowIndex() : -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    const QModelIndex item = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return item.isValid() ? Item(item.row()) : nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    return list()->isVisible() && list()->currentIndex().isValid() ? Item(list()->currentIndex().row()) : nullptr;
  }

  // nameless: a reader passes over it from the box to the item
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? QString() : QAccessibleWidget::text(t);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override { return column == 0 ? Item(row) : nullptr; }
  int selectedCellCount() const override { return selectedRowCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    if (QAccessibleInterface* chosen = Item(Chosen())) cells << chosen;
    return cells;
  }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return Chosen() >= 0 ? 1 : 0; }
  int columnCount() const override { return 1; }
  int rowCount() const override { return combo_ ? combo_->count() : 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return Chosen() >= 0 ? QList<int>{Chosen()} : QList<int>{}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return row >= 0 && row == Chosen(); }
  bool selectRow(int row) override {
    if (!combo_ || row < 0 || row >= combo_->count()) return false;
    ChooseComboItem(combo_, row);
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }  // one item always stays chosen
  bool unselectColumn(int) override { return false; }

  // the items are rows, whatever they show: those past the end go
  void modelChange(QAccessibleTableModelChangeEvent*) override {
    for (auto it = items_.begin(); it != items_.end();) {
      if (it.key() >= rowCount()) {
        QAccessible::deleteAccessibleInterface(it.value());
        it = items_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  QAbstractItemView* list() const { return static_cast<QAbstractItemView*>(widget()); }
  int Chosen() const { return combo_ ? combo_->currentIndex() : -1; }

  QAccessibleInterface* Item(int row) const {
    if (!combo_ || row < 0 || row >= combo_->count()) return nullptr;
    if (const QAccessible::Id id = items_.value(row)) {
      if (QAccessibleInterface* item = QAccessible::accessibleInterface(id)) return item;
    }
    auto* item = new ComboItemInterface(combo_, row);
    items_.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
  }

  QPointer<QComboBox> combo_;
  mutable QHash<int, QAccessible::Id> items_;
};

// The combo box whose list `object` is, or nullptr. The list lies in the box's pop-up
// container; the box's view() is not asked, as that would make a container of its own
// while the first is still being built.
QComboBox* ComboOfList(QObject* object) {
  auto* list = qobject_cast<QAbstractItemView*>(object);
  QWidget* container = list != nullptr ? list->parentWidget() : nullptr;
  if (container == nullptr || !container->inherits("QComboBoxPrivateContainer")) return nullptr;
  return qobject_cast<QComboBox*>(container->parentWidget());
}

}  // namespace

QAccessibleInterface* MakeComboBoxInterface(QWidget* widget) { return new ComboBoxInterface(widget); }

QAccessibleInterface* MakeComboListInterface(QObject* object) {
  QComboBox* combo = ComboOfList(object);
  return combo != nullptr ? new ComboListInterface(static_cast<QWidget*>(object), combo) : nullptr;
}

}  // namespace qdr::ui
