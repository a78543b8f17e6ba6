// The export dialog: the program's only window. The user names the mailbox
// and the output, with a browse button and a file dialog for each, and
// presses 実行; the dialog checks the names, runs the export, reports the
// result and closes, which ends the program.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "background_export.h"

class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora::ui {

class TfrmMain : public QDialog {
  Q_OBJECT

 public:
  // arguments: those after the program's own path; FormCreate reads them.
  explicit TfrmMain(const std::vector<std::string>& arguments, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Runs `run` in place of ExportWithProgress (tests, and the program
  // built to hold its export half-way).
  void SetExportFunction(ExportFunction run) { export_ = std::move(run); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private slots:
  void btnExecClick();
  void btnCancelClick();
  void btnSrcFileClick();
  void btnDstFileClick();

 private:
  void FormCreate(const std::vector<std::string>& arguments);
  bool ClickMnemonic(QChar letter);
  void ShowPercent(int percent);
  void StartExport(const std::string& source, const std::string& destination, bool deep);
  void ExportFinished();
  void LockNames(bool locked);
  // A request to stop from outside: the window closes, once the export
  // has stopped, and any dialog in front of it with it.
  void LookForStopRequest();

  // The controls, in the form's declared order.
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* btnExec;
  QPushButton* btnCancel;
  QLabel* lblSrcFile;
  QLineEdit* edtSrcFile;
  QLabel* lblDstFile;
  QLineEdit* edtDstFile;
  QPushButton* btnSrcFile;
  QPushButton* btnDstFile;

  ExportFunction export_;
  std::unique_ptr<BackgroundExport> running_;  // while the export runs
  // What the export runs on: the names as they stood at 実行, and whether
  // it exports the messages off the grid too (the second one, when asked).
  std::string source_;
  std::string destination_;
  bool deep_ = false;
  QString last_opened_;  // what OpenDialog last confirmed
  bool centred_ = false;
};

}  // namespace velmora::ui
