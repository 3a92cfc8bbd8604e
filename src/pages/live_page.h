#pragma once
// The I2C page: the host sets each of the driver's four output levels directly. A slider,
// a read-out, Min and Max per channel; the light follows the slider while it is dragged.
#include <QCoreApplication>
#include <array>
#include <cstdint>

#include "pages/template_page.h"

class QSlider;
class QLineEdit;

namespace qdr::ui {

class CTab2 : public TemplatePage {
  Q_DECLARE_TR_FUNCTIONS(CTab2)

 public:
  explicit CTab2(QWidget* parent);

  // Moves each slider to its channelValues entry and shows the value in its read-out;
  // sends nothing.
  void ShowChannelValues();

  // Moves the channel's slider to value, shows it in the read-out and writes it into the
  // channel's level register; channelValues takes it when the write went through, else the
  // slider and read-out go back to the level the driver holds.
  void SetChannelLevel(int channel, std::int32_t value);

  // Min and Max: the lowest and the highest level.
  void OnMin(int channel);
  void OnMax(int channel);
  // A slider's action: steps, page steps and dragging write the position the slider holds;
  // Home, End and the thumb's release write nothing and leave the read-out alone.
  void OnTrackbarAction(int channel, int action);
  // Read: the four levels from the driver. A level that could not be read keeps what the
  // page showed, and the page says so.
  void OnRead();

  QSlider* Slider(int channel) const;      // channel 1..4
  QLineEdit* ReadOut(int channel) const;   // channel 1..4

  std::array<std::int32_t, 4> channelValues{};

 private:
  void ShowLevel(int channel, std::int32_t value);  // slider and read-out, nothing sent
};

}  // namespace qdr::ui
