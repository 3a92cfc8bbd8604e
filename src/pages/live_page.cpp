#include "pages/live_page.h"

#include <QLineEdit>
#include <QSlider>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace qdr::ui {
namespace ids = live_page_ids;

CTab2::CTab2(QWidget* parent) : TemplatePage(kLivePageTemplate, parent) {}

QSlider* CTab2::Slider(int channel) const {
  return qobject_cast<QSlider*>(ControlById(ids::kSliders[channel - 1]));
}

QLineEdit* CTab2::ReadOut(int channel) const {
  return qobject_cast<QLineEdit*>(ControlById(ids::kReadOuts[channel - 1]));
}

void CTab2::ShowChannelValues() {
  for (int channel = 1; channel <= 4; ++channel) {
    const std::int32_t value = channelValues[static_cast<std::size_t>(channel - 1)];
    Slider(channel)->setValue(value);
    Slider(channel)->repaint();
    ReadOut(channel)->setText(QString::number(value));
  }
}

}  // namespace qdr::ui
