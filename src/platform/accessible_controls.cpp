#include "platform/accessible_controls.h"

#include <QAccessible>

#include "platform/accessible_check_box.h"
#include "platform/accessible_combo_box.h"
#include "platform/accessible_label.h"
#include "platform/accessible_slider.h"
#include "platform/accessible_updown.h"
#include "resources/dialog_updown.h"

namespace qdr::ui {
namespace {

QAccessibleInterface* ControlInterface(const QString& key, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (key == QLatin1String("QCheckBox")) return MakeCheckBoxInterface(widget);
  if (key == QLatin1String("QSlider")) return MakeSliderInterface(widget);
  if (key == QLatin1String("QComboBox")) return MakeComboBoxInterface(widget);
  if (key == QLatin1String("QLabel")) return MakeLabelInterface(widget);
  if (key == QLatin1String(UpDownButtons::staticMetaObject.className())) return MakeUpDownInterface(widget);
  return MakeComboListInterface(object);
}

}  // namespace

void InstallAccessibleControls() { QAccessible::installFactory(&ControlInterface); }

}  // namespace qdr::ui
