// Where the main window's channel controls, the Functions menu, the configuration commands
// and the DALI page's notification lead. Handlers listen to what only the user does, so
// values set by code run none - except the current boxes, whose text-change handler runs
// for every text. Their loss of the keyboard focus arrives in eventFilter.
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

// Has to run once, after the controls, the DALI page and both action maps are filled, because
// their pointers are read here. A second run would connect everything twice, and one click would
// then run its handler twice.
void CqdrconfiguratorDlg::ConnectControlHandlers() {
  namespace ids = main_window_ids;
  using Handler = void (CqdrconfiguratorDlg::*)();
  using StepHandler = void (CqdrconfiguratorDlg::*)(int);
  // The handlers take no channel number, so the place in these tables decides it: entry i belongs
  // to channelChecks[i], currentEdits[i] and currentSpins[i], and the check box at i stands for
  // bit i of the mode value.
  constexpr Handler kChecks[] = {&CqdrconfiguratorDlg::OnChannelCheck1, &CqdrconfiguratorDlg::OnChannelCheck2,
                                 &CqdrconfiguratorDlg::OnChannelCheck3, &CqdrconfiguratorDlg::OnChannelCheck4};
  constexpr Handler kEdits[] = {&CqdrconfiguratorDlg::OnCurrentEditChange1, &CqdrconfiguratorDlg::OnCurrentEditChange2,
                                &CqdrconfiguratorDlg::OnCurrentEditChange3, &CqdrconfiguratorDlg::OnCurrentEditChange4};
  constexpr StepHandler kSpins[] = {&CqdrconfiguratorDlg::OnCurrentSpinDeltaPos1, &CqdrconfiguratorDlg::OnCurrentSpinDeltaPos2,
                                    &CqdrconfiguratorDlg::OnCurrentSpinDeltaPos3, &CqdrconfiguratorDlg::OnCurrentSpinDeltaPos4};
  // The size of channelChecks bounds all the arrays, so the others need at least as many entries.
  for (std::size_t i = 0; i < channelChecks.size(); ++i) {
    connect(channelChecks[i], &QCheckBox::clicked, this, kChecks[i]);
    // NormaliseCurrentText and StepCurrentCode set the text too and so run this handler when the
    // text really changes. Code that must not reach it blocks the edit's signals, as
    // ClearDriverValues does before it empties the boxes.
    connect(currentEdits[i], &QLineEdit::textChanged, this, kEdits[i]);
    connect(currentSpins[i], &UpDownButtons::stepped, this, kSpins[i]);
  }
  connect(Control<QPushButton>(client_, ids::kWriteCurrent), &QPushButton::clicked, this,
          &CqdrconfiguratorDlg::OnWriteCurrent);
  connect(Control<QPushButton>(client_, ids::kReadCurrent), &QPushButton::clicked, this,
          &CqdrconfiguratorDlg::OnReadCurrent);
  // activated also comes when the user picks the item already shown, and it stays silent when
  // ShowChannelConfig or ClearDriverValues set the index.
  connect(channelCountCombo, &QComboBox::activated, this, &CqdrconfiguratorDlg::OnChannelCountSelChange);
  // sent and handled before the page's click handler returns
  connect(daliPage, &CTab4::WM_DALI_CONFIG_CHANGED, this,
          [this](unsigned wParam, long lParam) { (void)OnDaliConfigChanged(wParam, lParam); }, Qt::DirectConnection);

  // value() gives a null action for an id that is not in the map; connect then only logs a warning
  // and the command does nothing.
  const std::pair<int, void (CqdrconfiguratorDlg::*)()> menu[] = {
      {id::kSoftReset, &CqdrconfiguratorDlg::OnSoftReset},     {id::kTestChannels, &CqdrconfiguratorDlg::OnTestChannels},
      {id::kAllToI2c, &CqdrconfiguratorDlg::OnAllToI2c},       {id::kAllToDmx, &CqdrconfiguratorDlg::OnAllToDmx},
      {id::kAllToDali, &CqdrconfiguratorDlg::OnAllToDali},     {id::kAllToSequence, &CqdrconfiguratorDlg::OnAllToSequence},
      {id::kSetNewAddress, &CqdrconfiguratorDlg::OnSetNewAddress},
      {id::kIdentifyDevice, &CqdrconfiguratorDlg::OnIdentifyDevice},
  };
  for (const auto& [command, handler] : menu) connect(menuActions_.value(command), &QAction::triggered, this, handler);

  // configurations: the menu's, the toolbar's and the store button
  const std::pair<QAction*, void (CqdrconfiguratorDlg::*)()> configuration[] = {
      {menuActions_.value(id::kLoadConfiguration), &CqdrconfiguratorDlg::OnLoadConfiguration},
      {menuActions_.value(id::kSaveConfiguration), &CqdrconfiguratorDlg::OnSaveConfiguration},
      {menuActions_.value(id::kReadConfiguration), &CqdrconfiguratorDlg::OnReadConfiguration},
      {menuActions_.value(id::kCompareWithFile), &CqdrconfiguratorDlg::OnCompareWithFile},
      {toolbarActions_.value(id::kLoadFile), &CqdrconfiguratorDlg::OnLoadConfiguration},
      {toolbarActions_.value(id::kSaveFile), &CqdrconfiguratorDlg::OnSaveConfiguration},
      {toolbarActions_.value(id::kReadFromDevice), &CqdrconfiguratorDlg::OnReadConfiguration},
      {toolbarActions_.value(id::kWriteToDevice), &CqdrconfiguratorDlg::OnPermanentStore},
  };
  // A menu command and its toolbar twin are separate actions on one handler: ids 32810 and 32772
  // both end in OnLoadConfiguration. Enabling one leaves the other as it is.
  for (const auto& [action, handler] : configuration) connect(action, &QAction::triggered, this, handler);
  connect(storeButton, &QPushButton::clicked, this, &CqdrconfiguratorDlg::OnPermanentStore);
}

}  // namespace qdr::ui
