// Where the main window's channel controls, the Functions menu and the DALI page's
// notification lead. Handlers listen to what only the user does, so values set by code run
// none - except the current boxes, whose text-change handler runs for every text. Their
// loss of the keyboard focus arrives in eventFilter.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "pages/dali_page.h"
#include "resources/control_ids.h"
#include "resources/dialog_builder.h"
#include "resources/dialog_updown.h"

namespace qdr::ui {

void CqdrconfiguratorDlg::ConnectControlHandlers() {
  namespace ids = main_window_ids;
  for (int channel = 1; channel <= 4; ++channel) {
    const auto i = static_cast<std::size_t>(channel - 1);
    connect(channelChecks[i], &QCheckBox::clicked, this, [this, channel] { OnChannelCheck(channel); });
    connect(currentEdits[i], &QLineEdit::textChanged, this, [this, channel] { OnCurrentEditChange(channel); });
    connect(currentSpins[i], &UpDownButtons::stepped, this,
            [this, channel](int step) { OnCurrentSpinDeltaPos(channel, step); });
  }
  connect(Control<QPushButton>(client_, ids::kWriteCurrent), &QPushButton::clicked, this,
          &CqdrconfiguratorDlg::OnWriteCurrent);
  connect(Control<QPushButton>(client_, ids::kReadCurrent), &QPushButton::clicked, this,
          &CqdrconfiguratorDlg::OnReadCurrent);
  connect(channelCountCombo, &QComboBox::activated, this, &CqdrconfiguratorDlg::OnChannelCountSelChange);
  // sent and handled before the page's click handler returns
  connect(daliPage, &CTab4::WM_DALI_CONFIG_CHANGED, this,
          [this](unsigned wParam, long lParam) { (void)OnDaliConfigChanged(wParam, lParam); }, Qt::DirectConnection);

  const std::pair<int, void (CqdrconfiguratorDlg::*)()> menu[] = {
      {id::kSoftReset, &CqdrconfiguratorDlg::OnSoftReset},     {id::kTestChannels, &CqdrconfiguratorDlg::OnTestChannels},
      {id::kAllToI2c, &CqdrconfiguratorDlg::OnAllToI2c},       {id::kAllToDmx, &CqdrconfiguratorDlg::OnAllToDmx},
      {id::kAllToDali, &CqdrconfiguratorDlg::OnAllToDali},     {id::kAllToSequence, &CqdrconfiguratorDlg::OnAllToSequence},
      {id::kSetNewAddress, &CqdrconfiguratorDlg::OnSetNewAddress},
  };
  for (const auto& [command, handler] : menu) connect(menuActions_.value(command), &QAction::triggered, this, handler);
}

}  // namespace qdr::ui
