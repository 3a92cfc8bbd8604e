#pragma once
// A tab page built from its dialog template: a borderless page over the tab control's page
// area, hidden until its tab is chosen. Its controls are found by their ids.
#include <QWidget>
#include <cstdint>

#include "kit/viakit.h"

namespace qdr::ui {

class TemplatePage : public QWidget {
 public:
  TemplatePage(int templateId, QWidget* parent);

  QWidget* ControlById(int id) const;
  // the template's size in pixels
  QSize sizeHint() const override { return templateSize_; }

  // the page's copy of the connection, set when a device is selected
  ViakitHandle interfaceHandle = nullptr;
  std::uint8_t deviceAddress = 0;

 private:
  QSize templateSize_;
};

}  // namespace qdr::ui
