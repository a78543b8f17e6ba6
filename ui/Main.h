// The export dialog: the program's only window. The user names the mailbox
// and the output, with a browse button and a file dialog for each, and
// presses 実行; the dialog checks the names, runs the export, reports the
// result and closes, which ends the program.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora::ui {

// The export the execute button runs: source and destination path in, 0 for
// success, anything else for failure.
using ExportFunction = std::function<int(const char* source, const char* destination)>;

class TfrmMain : public QDialog {
  Q_OBJECT

 public:
  // arguments: those after the program's own path; FormCreate reads them.
  explicit TfrmMain(const std::vector<std::string>& arguments, QWidget* parent = nullptr);

  // For tests: runs `run` in place of ExportMailbox.
  void SetExportFunction(ExportFunction run) { export_ = std::move(run); }

 protected:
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
  QString last_opened_;  // what OpenDialog last confirmed
  bool centred_ = false;
};

}  // namespace velmora::ui
