/*
 * Builds the rows of the installation table and finds drivers in it again. DriverCells turns a
 * driver into one text per column; AddInstallationRow puts the texts in the table and stores the
 * driver's module index, address and bus flag in item roles, which PlaceOfRow and RowOfPlace read
 * back. As the place travels with the items, a row still leads to its driver after sorting.
 * PrepareInstallationTable has to run first, since the rows rely on its columns.
 */
#include "installation/installation_table.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

#include "operations/settings_rows.h"
#include "platform/translated.h"
#include "protocol/device_identity.h"
#include "protocol/register_map.h"

namespace qdr::ui {
namespace {

namespace col = installation_columns;

constexpr int kSortRole = Qt::UserRole;
// These three carry a row's place: the module index and the bus flag on the Module cell, the
// address on the Address cell.
constexpr int kModuleRole = Qt::UserRole + 1;
constexpr int kAddressRole = Qt::UserRole + 2;
constexpr int kOnBusRole = Qt::UserRole + 3;

// Sorts by the number a cell shows where it shows one ("1000 mA" after "350 mA"), else by
// its text.
class Cell : public QTableWidgetItem {
 public:
  explicit Cell(const QString& text) : QTableWidgetItem(text) {
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    bool number = false;
    const double value = text.section(QLatin1Char(' '), 0, 0).toDouble(&number);
    if (number) setData(kSortRole, value);
  }
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant mine = data(kSortRole);
    const QVariant theirs = other.data(kSortRole);
    if (mine.isValid() && theirs.isValid()) return mine.toDouble() < theirs.toDouble();
    if (mine.isValid() != theirs.isValid()) return mine.isValid();  // numbers before words
    return text() < other.text();
  }
};

QString Dotted(const std::string& digits) {
  QStringList parts;
  for (const char digit : digits) parts << QString(QLatin1Char(digit));
  return parts.join(QLatin1Char('.'));
}

}  // namespace

QStringList InstallationHeaders() {
  return {QCoreApplication::translate("CInstallationDlg", "Module"),
          QCoreApplication::translate("CInstallationDlg", "Address"),
          QCoreApplication::translate("CInstallationDlg", "Serial"),
          QCoreApplication::translate("CInstallationDlg", "State"),
          QCoreApplication::translate("CInstallationDlg", "Firmware"),
          QCoreApplication::translate("CInstallationDlg", "Mode"),
          QCoreApplication::translate("CInstallationDlg", "Channels on"),
          QCoreApplication::translate("CInstallationDlg", "Current 1"),
          QCoreApplication::translate("CInstallationDlg", "Current 2"),
          QCoreApplication::translate("CInstallationDlg", "Current 3"),
          QCoreApplication::translate("CInstallationDlg", "Current 4"),
          QCoreApplication::translate("CInstallationDlg", "Start slot"),
          QCoreApplication::translate("CInstallationDlg", "Channel count")};
}

QStringList DriverCells(const QString& module, const SnapshotDriver& driver) {
  QStringList cells(col::Count);
  cells[col::Module] = module;
  cells[col::Address] = QString::fromStdString(DeviceListText(driver.address7));
  cells[col::Serial] = QString::fromStdString(driver.serial);
  cells[col::Firmware] = Dotted(driver.firmware);
  QStringList on;
  for (const SettingRow& row : DescribeSettings(driver.settings, driver.hasChannelConfig)) {
    const QString value = TranslatedSetting(row.value);
    if (row.name == "mode") cells[col::Mode] = value;
    // "channel count" starts with "channel " too; the test for "on" keeps it out. It tests the
    // untranslated value, so it does not depend on the language.
    if (row.name.rfind("channel ", 0) == 0 && row.value == "on") on << QString::fromStdString(row.name.substr(8));
    // "current 3" gives 7 + 3 - 1 = 9, the index of Current3. This needs the four current columns
    // to stay adjacent in the enum and the name to end in a number from 1 to 4.
    if (row.name.rfind("current ", 0) == 0) cells[col::Current1 + std::stoi(row.name.substr(8)) - 1] = value;
    if (row.name == "start slot") cells[col::StartSlot] = value;
    if (row.name == "channel count") cells[col::ChannelCount] = value;
  }
  cells[col::ChannelsOn] =
      on.isEmpty() ? QCoreApplication::translate("CInstallationDlg", "none") : on.join(QLatin1Char(' '));
  // a driver without register 0x11 has no channel count to show
  if (!driver.hasChannelConfig) cells[col::ChannelCount] = QStringLiteral("-");
  return cells;
}

void PrepareInstallationTable(QTableWidget& table) {
  table.setColumnCount(col::Count);
  table.setHorizontalHeaderLabels(InstallationHeaders());
  table.verticalHeader()->hide();
  table.setEditTriggers(QAbstractItemView::NoEditTriggers);
  table.setSelectionBehavior(QAbstractItemView::SelectRows);
  table.setSelectionMode(QAbstractItemView::SingleSelection);
  table.setWordWrap(false);
  table.setTabKeyNavigation(false);  // Tab leaves the table for the buttons
  table.horizontalHeader()->setStretchLastSection(true);
  table.horizontalHeader()->setSectionsMovable(true);  // the user may put the columns in another order
  // Sets the column and order first; enabling sorting then sorts by them.
  table.sortByColumn(col::Module, Qt::AscendingOrder);
  table.setSortingEnabled(true);
}

void AddInstallationRow(QTableWidget& table, const QStringList& cells, const QString& state, RowPlace place) {
  // rows go in unsorted; the table sorts again once they are all there
  const bool sorting = table.isSortingEnabled();
  // With sorting on, setting the item in the sorted column could move the row at once, and the
  // remaining items would land in another driver's row.
  table.setSortingEnabled(false);
  const int row = table.rowCount();
  table.insertRow(row);
  for (int column = 0; column < col::Count; ++column) {
    auto* item = new Cell(column == col::State ? state : cells.value(column));
    if (!place.onBus) item->setForeground(table.palette().brush(QPalette::Disabled, QPalette::Text));
    table.setItem(row, column, item);
  }
  table.item(row, col::Module)->setData(kModuleRole, place.module);
  table.item(row, col::Module)->setData(kOnBusRole, place.onBus);
  table.item(row, col::Address)->setData(kAddressRole, place.address7);
  // the module sorts in the order the kit lists the modules, then by address; the address
  // by its number
  table.item(row, col::Module)->setData(kSortRole, place.module * 1000 + place.address7);
  // The module key above puts module 2, address 20 at 2020, and a module that is not connected,
  // -1, with address 20 at -980, ahead of module 0. 7-bit addresses stay below 1000, so modules do
  // not mix.
  table.item(row, col::Address)->setData(kSortRole, place.address7);
  table.setSortingEnabled(sorting);
}

// Extends the current text, so a second call on the same cell would add a second "(saved …)". The
// sort number is untouched: "350 mA (saved 500 mA)" still sorts as 350.
void MarkDiffering(QTableWidget& table, int row, int column, const QString& saved) {
  QTableWidgetItem* item = table.item(row, column);
  if (item == nullptr) return;
  const QString text = QCoreApplication::translate("CInstallationDlg", "%1 (saved %2)").arg(item->text(), saved);
  item->setText(text);
  QFont bold = item->font();
  bold.setBold(true);
  item->setFont(bold);
  item->setToolTip(
      QCoreApplication::translate("CInstallationDlg", "Differs from the snapshot, which has %1").arg(saved));
}

RowPlace PlaceOfRow(const QTableWidget& table, int row) {
  const QTableWidgetItem* module = table.item(row, col::Module);
  const QTableWidgetItem* address = table.item(row, col::Address);
  // An incomplete row yields module -1, address 0 and onBus true, so a caller that needs a driver
  // must test the module as well.
  if (module == nullptr || address == nullptr) return {};
  return {module->data(kModuleRole).toInt(), address->data(kAddressRole).toInt(), module->data(kOnBusRole).toBool()};
}

int RowOfPlace(const QTableWidget& table, RowPlace place) {
  for (int row = 0; row < table.rowCount(); ++row) {
    const RowPlace here = PlaceOfRow(table, row);
    // Rows of missing drivers are passed over, as one may have the same module and address as a
    // driver now on the bus. The onBus of the place asked for is not looked at.
    if (here.onBus && here.module == place.module && here.address7 == place.address7) return row;
  }
  return -1;
}

void SetRowState(QTableWidget& table, int row, const QString& state) {
  if (QTableWidgetItem* item = table.item(row, col::State)) item->setText(state);
}

}  // namespace qdr::ui
