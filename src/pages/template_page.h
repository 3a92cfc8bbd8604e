#pragma once
// A tab page built from its dialog template: a borderless page over the tab control's page
// area, hidden until its tab is chosen. Its controls are found by their ids.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "kit/viakit.h"
#include "protocol/transfer_status.h"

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

  // Where the page tells how a write that acts at once went, `what` it did in words
  // ("Channel 1 level 2048"); false when it failed, and the page then shows again what the
  // driver holds. Set by the window.
  std::function<bool(TransferStatus status, const QString& what)> reportWrite;

 protected:
  bool ReportWrite(TransferStatus status, const QString& what) const {
    return reportWrite ? reportWrite(status, what) : status == TransferDone;
  }
  // Still connected after a failure: a lost module took the window to its not-connected
  // state, which shows nothing of the driver, so there is nothing to put back.
  bool Connected() const { return interfaceHandle != nullptr; }

 private:
  QSize templateSize_;
};

}  // namespace qdr::ui
