#pragma once
// The I2C page: four level sliders with read-outs. This part holds what the main window
// fills after a device read; the page's own buttons and sliders come with its handlers.
#include <array>
#include <cstdint>

#include "pages/template_page.h"

class QSlider;
class QLineEdit;

namespace qdr::ui {

class CTab2 : public TemplatePage {
 public:
  explicit CTab2(QWidget* parent);

  // Moves each slider to its channelValues entry and shows the value in its read-out;
  // sends nothing.
  void ShowChannelValues();

  QSlider* Slider(int channel) const;      // channel 1..4
  QLineEdit* ReadOut(int channel) const;   // channel 1..4

  std::array<std::int32_t, 4> channelValues{};
};

}  // namespace qdr::ui
