#pragma once
// The DALI page: DALI settings are made with a DALI interface module; from firmware 1100
// on the page offers tunable white and twin mode, each written to the driver when clicked.
#include <cstdint>

#include "pages/template_page.h"

class QCheckBox;

namespace qdr::ui {

class CTab4 : public TemplatePage {
  Q_OBJECT

 public:
  explicit CTab4(QWidget* parent);

  QCheckBox* TunableWhiteBox() const;
  QCheckBox* TwinBox() const;

  // A click on an option box: the whole byte with its bit as the box shows goes into
  // register 0x11; when the write went through, daliConfig takes it and
  // WM_DALI_CONFIG_CHANGED tells the main window before the click handler returns.
  void OnTunableWhiteClicked();
  void OnTwinClicked();

  // The page's copy of register 0x11: bits 7 and 6 are its options, the channel count in
  // bits 0..3 is what device selection read.
  std::uint8_t daliConfig = 0;

 signals:
  // The page's new daliConfig in wParam; lParam is 0. Connected directly: handled before
  // the click handler returns.
  void WM_DALI_CONFIG_CHANGED(unsigned wParam, long lParam);

 private:
  // The option box's bit into register 0x11; the box goes back when the write failed.
  void ChangeOption(QCheckBox* box, std::uint8_t bit, const QString& name);
};

}  // namespace qdr::ui
