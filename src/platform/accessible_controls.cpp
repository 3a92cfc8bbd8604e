/*
 * Decides which accessible interface a widget gets when Qt asks for one. The makers are tried in
 * order and the first match wins; a null result lets Qt go on looking, in the end to its own
 * interfaces.
 */
#include "platform/accessible_controls.h"

#include <QAccessible>

#include "platform/accessible_button.h"
#include "platform/accessible_check_box.h"
#include "platform/accessible_combo_box.h"
#include "platform/accessible_label.h"
#include "platform/accessible_line_edit.h"
#include "platform/accessible_slider.h"
#include "platform/accessible_status_bar.h"
#include "platform/accessible_tab_bar.h"
#include "platform/accessible_updown.h"
#include "platform/accessible_window.h"
#include "resources/dialog_updown.h"

namespace qdr::ui {
namespace {

// Qt passes the object's class name as key, then its base classes' names in turn, so a class
// derived from QLineEdit is matched once the key reaches QLineEdit.
QAccessibleInterface* ControlInterface(const QString& key, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // a window or bar shown in a role of its own, whatever its class
  if (QAccessibleInterface* window = MakeMainWindowInterface(widget)) return window;
  if (QAccessibleInterface* bar = MakeStatusBarInterface(widget)) return bar;
  if (key == QLatin1String("QPushButton") || key == QLatin1String("QToolButton")) return MakeButtonInterface(widget);
  if (key == QLatin1String("QLineEdit")) return MakeLineEditInterface(widget);
  if (key == QLatin1String("QTabBar")) return MakeTabBarInterface(widget);
  if (key == QLatin1String("QCheckBox")) return MakeCheckBoxInterface(widget);
  if (key == QLatin1String("QSlider")) return MakeSliderInterface(widget);
  if (key == QLatin1String("QComboBox")) return MakeComboBoxInterface(widget);
  if (key == QLatin1String("QLabel")) return MakeLabelInterface(widget);
  // Taking the name from the meta object keeps it equal to Qt's key, any namespace included.
  if (key == QLatin1String(UpDownButtons::staticMetaObject.className())) return MakeUpDownInterface(widget);
  // A combo box's list is recognised by its parent widgets, not by key.
  return MakeComboListInterface(object);
}

}  // namespace

// Install before interfaces are first requested: Qt caches one per object and would keep those
// already made.
void InstallAccessibleControls() { QAccessible::installFactory(&ControlInterface); }

}  // namespace qdr::ui
