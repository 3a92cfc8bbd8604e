/*
 * Shows a device's settings beside those of a file in a read-only table, under a sentence that
 * sums up the differences. The constructor does this once, from rows: it counts the differing
 * ones, words the count through CompareSummary, fills the cells, and has FitTable size the table
 * before the layout fixes the dialog's size. No values are compared here: the differs flag of each
 * row decides the count, the marker and the bold type.
 */
#include "configuration/compare_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/translated.h"
#include "protocol/device_identity.h"

namespace qdr::ui {
namespace {

const QString kDiffers = QStringLiteral("\u2260");

// The new item has no owner until setItem hands it to the table.
QTableWidgetItem* Cell(const QString& text, bool differs) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);  // read-only
  if (differs) {
    // bold as well as the marker: a difference is seen without telling colours apart
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
  }
  return item;
}

// the file's value, and what a store writes where that is another
QString FileCellText(const ComparedSetting& row) {
  const QString file = TranslatedSetting(row.file);
  if (!row.StoreWritesOther()) return file;
  // Both values go into one arg() call, so a "%2" inside the file's value is not taken for a
  // placeholder.
  return QCoreApplication::translate("CCompareDlg", "%1 (a store writes %2)")
      .arg(file, TranslatedSetting(row.stored));
}

}  // namespace

QString CompareSummary(int address7, const QString& fileName, int differing) {
  const QString driver = QString::fromStdString(DeviceListText(address7));
  if (differing == 0)
    return QCoreApplication::translate("CCompareDlg", "The Quadrel at %1 holds the settings of %2.")
        .arg(driver, fileName);
  // The count is a text of its own that becomes %1 of the sentence below: 3 gives "3 settings
  // differ". Zero has already returned above.
  const QString count = differing == 1
                            ? QCoreApplication::translate("CCompareDlg", "1 setting differs")
                            : QCoreApplication::translate("CCompareDlg", "%1 settings differ").arg(differing);
  return QCoreApplication::translate("CCompareDlg", "%1 between the Quadrel at %2 and %3.")
      .arg(count, driver, fileName);
}

// CustomizeWindowHint turns off the default title bar hints, so the title and the close button are
// requested explicitly.
CCompareDlg::CCompareDlg(const QString& fileName, int address7, const std::vector<ComparedSetting>& rows,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(tr("Compare with %1").arg(fileName));
  const int differing = static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const ComparedSetting& row) {
    return row.differs;
  }));
  summary_ = new QLabel(CompareSummary(address7, fileName, differing), this);
  summary_->setWordWrap(true);

  table_ = new QTableWidget(static_cast<int>(rows.size()), ColumnCount, this);
  table_->setAccessibleName(tr("Settings of the Quadrel and the file"));
  // "Quadrel" names the product and stays as it is
  table_->setHorizontalHeaderLabels({tr("Setting"), QStringLiteral("Quadrel"), tr("File"), kDiffers});
  // Must follow setHorizontalHeaderLabels, which creates the header items; before that
  // horizontalHeaderItem returns null.
  table_->horizontalHeaderItem(Differs)->setToolTip(tr("Differs"));
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setWordWrap(false);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const ComparedSetting& setting = rows[static_cast<std::size_t>(row)];
    table_->setItem(row, Setting, Cell(TranslatedSetting(setting.name), setting.differs));
    table_->setItem(row, Driver, Cell(TranslatedSetting(setting.driver), setting.differs));
    table_->setItem(row, File, Cell(FileCellText(setting), setting.differs));
    QTableWidgetItem* marker = Cell(setting.differs ? kDiffers : QString(), setting.differs);
    marker->setTextAlignment(Qt::AlignCenter);
    // a screen reader says the word, not the sign
    marker->setData(Qt::AccessibleTextRole, setting.differs ? tr("differs") : tr("same"));
    table_->setItem(row, Differs, marker);
  }
  // Runs after the cells are filled, since their text and bold type decide the widths.
  FitTable();

  close_ = new QPushButton(tr("Close"), this);
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &CCompareDlg::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(table_);
  layout->addLayout(buttons);
  // The dialog takes the layout's size hint and cannot be resized by the user, so the size set in
  // FitTable carries through to the window.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // With the focus on Close, the keyboard can dismiss the dialog at once instead of starting in
  // the table.
  close_->setFocus();
}

// The table as large as its rows and columns, so every setting shows without scrolling.
void CCompareDlg::FitTable() {
  // Measures the contents first, because the widths below build on these results.
  table_->resizeColumnsToContents();
  table_->resizeRowsToContents();
  QHeaderView* header = table_->horizontalHeader();
  // room beside the longest value, and as much for both values, so the eye runs down them
  const int valueWidth = std::max(table_->columnWidth(Driver), table_->columnWidth(File)) + 16;
  // Both value columns get the wider width plus 16: measured at 90 and 120, each becomes 136.
  table_->setColumnWidth(Driver, valueWidth);
  table_->setColumnWidth(File, valueWidth);
  table_->setColumnWidth(Setting, table_->columnWidth(Setting) + 16);
  // Keeps the last column at its measured width, which the sum below counts on.
  header->setStretchLastSection(false);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Adds the frame on both sides to the column widths, and likewise to the header and row heights.
  // With no rows, the frame and header remain.
  int width = 2 * table_->frameWidth();
  for (int column = 0; column < ColumnCount; ++column) width += table_->columnWidth(column);
  int height = 2 * table_->frameWidth() + header->sizeHint().height();
  for (int row = 0; row < table_->rowCount(); ++row) height += table_->rowHeight(row);
  table_->setFixedSize(width, height);
}

}  // namespace qdr::ui
