#pragma once
// The installation at a glance: every driver of every connected module in one table, read
// as a snapshot reads it, and from there a snapshot saved, the bus compared with one, the
// bus restored from one, and a new driver put in the place of a missing one. Its long
// operations pump events between their steps, as the wait dialog does, and stop at the
// next step when asked (Stop, a close of this window or of the main window); a restore
// finishes the driver it is writing first.
#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "kit/viakit.h"
#include "operations/installation_diff.h"
#include "operations/installation_read.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace qdr {
struct RestorePlan;
}  // namespace qdr

namespace qdr::ui {

// What the view needs of the main window, which owns the connection.
struct InstallationHost {
  // the connected modules in the interface list's order; empty when none is connected
  std::function<std::vector<ViakitHandle>()> modules;
  // the main window holds back its input for an operation on the bus; writes: it may drop a
  // loaded configuration waiting for its store (it asks). Empty, or why the operation does
  // not start.
  std::function<QString(bool writes)> begin;
  // the operation ended: the main window sets its module up again and, when wrote, reads
  // its selected driver again (replaced: searches its bus again)
  std::function<void(bool wrote, bool replaced)> end;
  // a close of the main window was asked for while the operation ran
  std::function<bool()> closeRequested;
  // the driver of a row chosen: the main window selects it (module index, 7-bit address)
  std::function<void(std::size_t module, int address7)> selectDriver;
};

class CInstallationDlg : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(CInstallationDlg)

 public:
  enum Button { Read, Stop, Select, Save, Compare, Restore, Replace, Close, ButtonCount };

  CInstallationDlg(InstallationHost host, QWidget* parent);

  void OnRead();
  void OnStop();
  void OnSelect();
  void OnSaveSnapshot();
  void OnCompare();
  void OnRestore();
  void OnReplace();

  QTableWidget* Table() const { return table_; }
  QPushButton* ButtonOf(Button button) const { return buttons_[button]; }
  QLabel* Summary() const { return summary_; }
  QProgressBar* Progress() const { return progress_; }
  bool Running() const { return running_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape closes, as the close box does (once the operation stopped)

 private:
  // The main window lets go of the bus; false: it would not.
  bool Begin(bool writes);
  void End(bool wrote, bool replaced = false);
  // Pumps events; false once a stop was asked for.
  bool GoOn();
  // Reads the bus into the table; true when every driver that answered was read.
  bool ReadIntoTable();
  void ShowRead();
  // The snapshot file chosen and read; nothing: cancelled or unreadable (the user was told).
  std::optional<InstallationSnapshot> ChooseSnapshot(const QString& caption);
  // The comparison of the table's read with saved (diff: DiffInstallation of the two).
  void ShowComparison(const InstallationSnapshot& saved, const InstallationDiff& diff);
  void ShowPlanned(const InstallationSnapshot& saved, const InstallationDiff& diff, const RestorePlan& plan);
  void UpdateButtons();
  // Columns fitted to their texts; the window grows to show them all, within the screen.
  void FitColumns();
  void Say(const QString& text, bool failure = false);
  QString ModuleText(std::size_t module) const;

  InstallationHost host_;
  QTableWidget* table_ = nullptr;
  QLabel* summary_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::array<QPushButton*, ButtonCount> buttons_{};

  std::vector<ViakitHandle> modules_;  // those of the last read
  std::optional<InstallationRead> read_;
  std::optional<InstallationSnapshot> saved_;  // the snapshot last compared or restored from
  QString savedFile_;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closeAfter_ = false;
};

}  // namespace qdr::ui
