#pragma once
// The installation table's columns and rows: one row per driver, its values as a snapshot
// holds them, and a state column that says what the last action found or did with it.
#include <QString>
#include <QStringList>
#include <cstddef>

#include "operations/snapshot.h"

class QTableWidget;

namespace qdr::ui {

namespace installation_columns {
// what the last action found or did stands beside the driver's identity, before its values
enum Column {
  Module,
  Address,
  Serial,
  State,
  Firmware,
  Mode,
  ChannelsOn,
  Current1,
  Current2,
  Current3,
  Current4,
  StartSlot,
  ChannelCount,
  Count
};
}  // namespace installation_columns

// The captions of the columns, in order.
QStringList InstallationHeaders();

// A driver's values as the table shows them, one text per column (State's left empty): "20 (8bit: 40)", "1.1.0.0", "DMX
// 512", "1 2 4", "350 mA", ...
QStringList DriverCells(const QString& module, const SnapshotDriver& driver);

// Where a row's driver is: the index of its module among those read and its 7-bit address.
// A driver the bus does not have (a missing one) is not on the bus; it sits where the
// snapshot had it (module -1 when its module is not connected either).
struct RowPlace {
  int module = -1;
  int address7 = 0;
  bool onBus = true;
};

// Sets up table for the installation: columns, read-only, whole rows selected, sortable.
void PrepareInstallationTable(QTableWidget& table);

// Adds a row of cells with its state for the driver at place; a driver not on the bus is
// dimmed. The table sorts it in by the column it is sorted by (by module, then address,
// at first).
void AddInstallationRow(QTableWidget& table, const QStringList& cells, const QString& state, RowPlace place);

// Marks the cell as differing from the saved value: the value followed by "(saved …)",
// bold, and the same for a screen reader.
void MarkDiffering(QTableWidget& table, int row, int column, const QString& saved);

// The place of the driver in row (after any sorting).
RowPlace PlaceOfRow(const QTableWidget& table, int row);

// The row of the driver on the bus at place, or -1.
int RowOfPlace(const QTableWidget& table, RowPlace place);

// Sets the state text of row.
void SetRowState(QTableWidget& table, int row, const QString& state);

}  // namespace qdr::ui
