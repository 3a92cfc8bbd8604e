// The main window's construction and start-up, its keyboard filter, first paint and close.
#include "mainwindow/main_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

#include "mainwindow/about_page.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/pictures.h"
#include "mainwindow/status_panes.h"
#include "pages/dali_page.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "pages/sequence_page.h"
#include "platform/accessible_window.h"
#include "platform/prompter.h"
#include "platform/pump_messages.h"
#include "protocol/register_map.h"
#include "resources/control_ids.h"
#include "resources/dialog_builder.h"
#include "resources/dialog_tabcontrol.h"
#include "resources/dialog_updown.h"

namespace qdr::ui {
namespace {
namespace ids = main_window_ids;
}  // namespace

CqdrconfiguratorDlg::CqdrconfiguratorDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  const DialogTemplate& dialog = Template(kMainWindowTemplate);
  setWindowTitle(QString::fromUtf8(dialog.caption));
  setWindowIcon(Picture(128));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  client_ = new QWidget(this);
  BuildControls(dialog, client_);
  client_->setFixedSize(TemplateSize(dialog, client_->font()));
  layout->addWidget(client_);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  interfaceCombo = Control<QComboBox>(client_, ids::kInterfaceCombo);
  deviceCombo = Control<QComboBox>(client_, ids::kDeviceCombo);
  modeTabs = Control<TabControl>(client_, ids::kModeTabs);
  channelCountCombo = Control<QComboBox>(client_, ids::kChannelCountCombo);
  storeButton = Control<QPushButton>(client_, ids::kStoreButton);
  for (std::size_t i = 0; i < 4; ++i) {
    channelChecks[i] = Control<QCheckBox>(client_, ids::kChannelChecks[i]);
    currentEdits[i] = Control<QLineEdit>(client_, ids::kCurrentEdits[i]);
    currentSpins[i] = Control<UpDownButtons>(client_, ids::kCurrentSpins[i]);
    currentSpins[i]->setBuddy(currentEdits[i]);
  }
  ForgetFileFolder();  // the file dialogs remember their folder while the window runs
  OnInitDialog();
  ConnectHandlers();
  qApp->installEventFilter(this);
  ServeAsMainWindow(this, [this] { return busy_ > 0; });  // a reader's changes wait as mouse and keys do
}

CqdrconfiguratorDlg::~CqdrconfiguratorDlg() { qApp->removeEventFilter(this); }

QWidget* CqdrconfiguratorDlg::ControlById(int controlId) const { return FindControl(client_, controlId); }

void CqdrconfiguratorDlg::OnInitDialog() {
  firstPaintDone = false;
  firmwareVersion = 0;
  daliConfig = 0;
  CreateToolBar();
  CreateStatusBar();
  CreatePages();

  modeTabs->setToolTip(tr("Change the mode and the settings for the selected mode"));
  storeButton->setToolTip(tr("Write data to Quadrel (permanent)"));
  ControlById(ids::kWriteCurrent)->setToolTip(tr("Write current to Quadrel (temporary)"));
  ControlById(ids::kReadCurrent)->setToolTip(tr("Read current from Quadrel"));

  for (auto* spin : currentSpins) {  // current codes, shown in milliamperes
    spin->setRange(reg::kMinCurrentCode, reg::kMaxCurrentCode);
    spin->setDisplayFactor(reg::kMilliampsPerCode);
  }
  for (int channel = 1; channel <= reg::kChannelCount; ++channel) {
    livePage->Slider(channel)->setRange(reg::kMinLevel, reg::kMaxLevel);
    livePage->Slider(channel)->setValue(reg::kMinLevel);
    // a page step is a fifth of the range, as a trackbar's default page size
    livePage->Slider(channel)->setPageStep((reg::kMaxLevel - reg::kMinLevel) / 5);
  }
  channelCountCombo->setCurrentIndex(0);
  QComboBox* slotList = dmxPage->StartSlotList();
  for (int slot = reg::kFirstStartSlot; slot <= reg::kLastStartSlot; ++slot)
    slotList->addItem(QString::number(slot));
  slotList->setCurrentIndex(-1);
  storeButton->setIcon(Picture(139));
  storeButton->setIconSize(QSize(24, 24));
  storeButton->setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px;"));
  modeValue = 0;
  outputControl = 0;
  for (const int command : {id::kSaveFile, id::kLoadFile, id::kWriteToDevice, id::kReadFromDevice,
                            id::kSearchDevices})
    ToolbarAction(command)->setEnabled(false);
  CreateMenu();
  OrderTabChain();
  SetLoadedFile({});
}

void CqdrconfiguratorDlg::CreatePages() {
  static const char* const kTabs[] = {
      QT_TRANSLATE_NOOP("CqdrconfiguratorDlg", "I2C Mode"), QT_TRANSLATE_NOOP("CqdrconfiguratorDlg", "DMX Mode"),
      QT_TRANSLATE_NOOP("CqdrconfiguratorDlg", "DALI Mode"), QT_TRANSLATE_NOOP("CqdrconfiguratorDlg", "Sequence Mode"),
      QT_TRANSLATE_NOOP("CqdrconfiguratorDlg", "About")};
  for (const char* tab : kTabs) modeTabs->addTab(tr(tab));
  // the pages lie over the tab control's page area; as their own windows they keep their
  // look while the tab control is disabled
  livePage = new CTab2(client_);
  dmxPage = new CTab3(client_);
  daliPage = new CTab4(client_);
  sequencePage = new CTab5(client_);
  aboutPage = new CTab6(client_);
  ShowPage(aboutPage);
  modeTabs->setCurrentIndex(id::kTabAbout);
  for (TemplatePage* page : ModePages()) {
    page->setEnabled(false);  // as the tab control they lie over
    page->reportWrite = [this](TransferStatus status, const QString& what) { return ReportWrite(status, what); };
  }
}

void CqdrconfiguratorDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (firstPaintDone) return;
  firstPaintDone = true;
  // connect once the window is completely drawn, outside the paint itself
  QMetaObject::invokeMethod(this, &CqdrconfiguratorDlg::OnFirstPaint, Qt::QueuedConnection);
}

void CqdrconfiguratorDlg::OnFirstPaint() {
  PumpMessages();
  OnConnect();
  if (afterAutoConnect_) afterAutoConnect_();
}

namespace {
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::Shortcut:  // menu and button keys, F10
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// The widget of this window that object is or belongs to (a shortcut, an action), or null;
// the wait dialog and message boxes are windows of their own.
QWidget* WidgetOf(QObject* object) {
  while (object != nullptr && !object->isWidgetType()) object = object->parent();
  return static_cast<QWidget*>(object);
}
}  // namespace

bool CqdrconfiguratorDlg::eventFilter(QObject* watched, QEvent* event) {
  QWidget* widget = WidgetOf(watched);
  const bool ours = widget != nullptr && widget->window() == this;
  if (ours && busy_ > 0 && IsUserInput(event->type())) return true;
  // Return and Escape never close the window, whichever of its controls has the focus
  if (ours && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return true;
  }
  if (event->type() == QEvent::FocusOut) {
    constexpr void (CqdrconfiguratorDlg::*kLeft[])() = {
        &CqdrconfiguratorDlg::OnCurrentEditKillFocus1, &CqdrconfiguratorDlg::OnCurrentEditKillFocus2,
        &CqdrconfiguratorDlg::OnCurrentEditKillFocus3, &CqdrconfiguratorDlg::OnCurrentEditKillFocus4};
    for (std::size_t i = 0; i < currentEdits.size(); ++i)
      if (watched == currentEdits[i]) (this->*kLeft[i])();
  }
  // the mode pages lie over the tab control and are usable only while it is
  if (watched == modeTabs && event->type() == QEvent::EnabledChange) {
    for (TemplatePage* page : ModePages())
      page->setEnabled(modeTabs->isEnabled());
  }
  return QDialog::eventFilter(watched, event);
}

void CqdrconfiguratorDlg::closeEvent(QCloseEvent* event) {
  if (busy_ > 0) {
    closePending_ = true;
    event->ignore();
    return;
  }
  if (!MayDropLoaded()) {
    event->ignore();
    return;
  }
  OnClose();
  event->accept();
}

CqdrconfiguratorDlg::LongOperation::~LongOperation() {
  if (--dialog_.busy_ > 0 || !dialog_.closePending_) return;
  dialog_.closePending_ = false;
  dialog_.OnClose();
}

}  // namespace qdr::ui
