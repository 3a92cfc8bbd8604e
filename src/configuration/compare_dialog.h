#pragma once
// The selected driver set beside a configuration file, setting by setting: what the
// driver holds, what the file holds (and what a store of it would write where that is
// something else), and which rows a store would change. It shows a comparison made before
// it opens and sends nothing.
#include <QCoreApplication>
#include <QDialog>
#include <vector>

#include "operations/compare_configuration.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace qdr::ui {

class CCompareDlg : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(CCompareDlg)

 public:
  // The columns of the table; File holds the file's value, followed by "(a store writes 4)"
  // where a store would write another; Differs holds "≠" in the rows that differ.
  enum Column { Setting, Driver, File, Differs, ColumnCount };

  // fileName names the file in the caption and the summary, address7 the driver.
  CCompareDlg(const QString& fileName, int address7, const std::vector<ComparedSetting>& rows, QWidget* parent);

  QLabel* Summary() const { return summary_; }
  QTableWidget* Table() const { return table_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  void FitTable();

  QLabel* summary_ = nullptr;
  QTableWidget* table_ = nullptr;
  QPushButton* close_ = nullptr;
};

// "The Quadrel at 20 (8bit: 40) holds the settings of hall.cfg." or "3 settings differ
// between the Quadrel at 20 (8bit: 40) and hall.cfg."
QString CompareSummary(int address7, const QString& fileName, int differing);

}  // namespace qdr::ui
