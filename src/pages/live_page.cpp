/*
 * Shows the channel levels on sliders and text fields, writes a level when the user works a slider
 * or one of the minimum and maximum buttons, and reads the levels back on request. The ways to
 * change a level meet in SetChannelLevel, which shows the value, writes it, and then keeps or
 * undoes it. channelValues takes a level once its write or read succeeded, and is what a failed
 * write falls back to. Methods count channels from 1, arrays from 0.
 */
#include "pages/live_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "operations/levels.h"
#include "operations/operation_status.h"
#include "platform/prompter.h"
#include "platform/translated.h"
#include "platform/wait_cursor.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace qdr::ui {
namespace ids = live_page_ids;

CTab2::CTab2(QWidget* parent) : TemplatePage(kLivePageTemplate, parent) {
  // The lambdas copy channel, because the loop variable is gone by the time a button is pressed.
  for (int channel = 1; channel <= reg::kChannelCount; ++channel) {
    const auto i = static_cast<std::size_t>(channel - 1);
    connect(qobject_cast<QPushButton*>(ControlById(ids::kMinButtons[i])), &QPushButton::clicked, this,
            [this, channel] { OnMin(channel); });
    connect(qobject_cast<QPushButton*>(ControlById(ids::kMaxButtons[i])), &QPushButton::clicked, this,
            [this, channel] { OnMax(channel); });
    // actionTriggered comes from slider actions and not from setValue, so showing a level from
    // code writes nothing to the driver.
    connect(Slider(channel), &QSlider::actionTriggered, this,
            [this, channel](int action) { OnTrackbarAction(channel, action); });
  }
  connect(qobject_cast<QPushButton*>(ControlById(ids::kRead)), &QPushButton::clicked, this, &CTab2::OnRead);
}

QSlider* CTab2::Slider(int channel) const {
  return qobject_cast<QSlider*>(ControlById(ids::kSliders[channel - 1]));
}

QLineEdit* CTab2::ReadOut(int channel) const {
  return qobject_cast<QLineEdit*>(ControlById(ids::kReadOuts[channel - 1]));
}

void CTab2::ShowChannelValues() {
  for (int channel = 1; channel <= reg::kChannelCount; ++channel) {
    const std::int32_t value = channelValues[static_cast<std::size_t>(channel - 1)];
    Slider(channel)->setValue(value);
    Slider(channel)->repaint();
    ReadOut(channel)->setText(QString::number(value));
  }
}

void CTab2::ShowLevel(int channel, std::int32_t value) {
  Slider(channel)->setValue(value);
  // Draws at once instead of waiting for the event loop, so the slider shows the value before
  // SetChannelLevel starts its write.
  Slider(channel)->repaint();
  ReadOut(channel)->setText(QString::number(value));
}

void CTab2::SetChannelLevel(int channel, std::int32_t value) {
  ShowLevel(channel, value);
  const TransferStatus status = TakenByDriver(
      interfaceHandle,
      WriteRegisterWord(interfaceHandle, deviceAddress, static_cast<std::uint8_t>(reg::kLevel1 + channel - 1), value));
  // Still the old level until the write is reported as done. With 1000 held and a failed write of
  // 2000, the slider and text go back to 1000; if the connection is gone, they stay at 2000.
  std::int32_t& held = channelValues[static_cast<std::size_t>(channel - 1)];
  if (ReportWrite(status, tr("Channel %1 level %2").arg(channel).arg(value))) {
    held = value;
    return;
  }
  if (Connected()) ShowLevel(channel, held);  // the level the driver still runs with
}

void CTab2::OnMin(int channel) { SetChannelLevel(channel, reg::kMinLevel); }

void CTab2::OnMax(int channel) { SetChannelLevel(channel, reg::kMaxLevel); }

void CTab2::OnTrackbarAction(int channel, int action) {
  switch (action) {
    case QSlider::SliderSingleStepAdd:
    case QSlider::SliderSingleStepSub:
    case QSlider::SliderPageStepAdd:
    case QSlider::SliderPageStepSub:
    case QSlider::SliderMove:
      // the position the slider takes for this action, not the value it had before it
      SetChannelLevel(channel, Slider(channel)->sliderPosition());
      return;
    default:  // Home, End: the thumb moves, the level stays
      return;
  }
}

void CTab2::OnRead() {
  LevelsRead read;
  {
    // Lives in a block of its own so that the wait cursor ends before a message box can open.
    const WaitCursor cursor;
    read = ReadLevels(interfaceHandle, deviceAddress);
  }
  for (int channel = 1; channel <= reg::kChannelCount; ++channel) {
    const auto& level = read.levels[static_cast<std::size_t>(channel - 1)];
    // Stops at the first missing level, after the channels before it have taken their new values.
    // If channel 2 is missing, channel 1 is updated and the message says that channels 2 to 4 show
    // their earlier levels.
    if (!level) {
      const QString kept = channel == reg::kChannelCount
                               ? tr("Channel 4 shows the level it showed before.")
                               : tr("Channels %1 to 4 show the levels they showed before.").arg(channel);
      // The shift turns the 8-bit address into the 7-bit one, 0xC0 into 0x60. The phrase and kept
      // go into a single arg call, so a percent sequence inside the phrase is not taken for the
      // place of kept.
      ShowMessage(this,
                  tr("The level of channel %1 could not be read: %2.\r\n%3")
                      .arg(channel)
                      .arg(Translated(FailurePhrase(read.status, deviceAddress >> 1)), kept),
                  tr("Error during operation"), Buttons::Ok, Icon::Error);
      return;
    }
    ReadOut(channel)->setText(QString::number(*level));
    Slider(channel)->setValue(*level);
    Slider(channel)->repaint();
    // From here on, a failed write falls back to the level just read.
    channelValues[static_cast<std::size_t>(channel - 1)] = *level;
  }
}

}  // namespace qdr::ui
