#include "pages/live_page.h"

#include <QLineEdit>
#include <QSlider>

#include "resources/dialog_builder.h"

namespace qdr::ui {
namespace {
constexpr int kSliders[] = {1009, 1010, 1011, 1012};
constexpr int kReadOuts[] = {1023, 1024, 1025, 1026};
}  // namespace

CTab2::CTab2(QWidget* parent) : TemplatePage(106, parent) {}

QSlider* CTab2::Slider(int channel) const {
  return qobject_cast<QSlider*>(ControlById(kSliders[channel - 1]));
}

QLineEdit* CTab2::ReadOut(int channel) const {
  return qobject_cast<QLineEdit*>(ControlById(kReadOuts[channel - 1]));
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
