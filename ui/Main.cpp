#include "Main.h"

#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "glyphs.h"
#include "message_box.h"
#include "velmora/core/dialog_logic.h"
#include "velmora/core/export_checks.h"
#include "velmora/core/extension.h"
#include "velmora/core/messages.h"
#include "velmora/export.h"

namespace velmora::ui {
namespace {

constexpr char kOpenFilter[] = "Velmoraメールボックス (*.mbx)|*.mbx|すべてのファイル (*.*)|*.*";
constexpr char kSaveFilter[] = "UNIXメールボックス形式 (*.txt)|*.txt|すべてのファイル (*.*)|*.*";

QStringList ToQt(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list << QString::fromStdString(text);
  return list;
}

// Paths reach the checks and the engine in the system's own encoding.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

template <typename Widget>
Widget* Make(QWidget* parent, const char* name, QRect geometry) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
  return widget;
}

// The widths are those of the texts in the form's own font; where the font
// that stands in for it draws a text wider, the label grows to show it whole.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const char* text) {
  auto* label = Make<QLabel>(parent, name, geometry);
  label->setText(QString::fromUtf8(text));
  if (const int needed = label->sizeHint().width(); needed > geometry.width()) label->resize(needed, geometry.height());
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const char* text) {
  auto* button = Make<QPushButton>(parent, name, geometry);
  button->setText(QString::fromUtf8(text));
  return button;
}

}  // namespace

TfrmMain::TfrmMain(const std::vector<std::string>& arguments, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Export from Velmora"));
  setFixedSize(351, 232);
  setSizeGripEnabled(false);

  QFont form_font;
  form_font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                         QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  form_font.setPixelSize(12);
  setFont(form_font);
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);

  OpenDialog = new QFileDialog(this, QStringLiteral("エクスポートするメールボックス"));
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setNameFilters(ToQt(NameFilters(kOpenFilter)));
  OpenDialog->setDefaultSuffix(QStringLiteral("mbx"));

  SaveDialog = new QFileDialog(this, QStringLiteral("出力するファイル"));
  SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setNameFilters(ToQt(NameFilters(kSaveFilter)));
  // The form's "*.txt" setting would be appended as it stands; the suffix
  // it means is "txt".
  SaveDialog->setDefaultSuffix(QStringLiteral("txt"));

  Label1 = MakeLabel(this, "Label1", {8, 16, 327, 12}, ".mbxからUNIX Mailbox形式でエクスポートファイルを出力します。");
  Label2 = MakeLabel(this, "Label2", {8, 32, 237, 12}, ".idxが失われてしまったときの復旧に使います。");
  btnExec = MakeButton(this, "btnExec", {140, 198, 97, 25}, "実行");
  btnCancel = MakeButton(this, "btnCancel", {244, 198, 97, 25}, "キャンセル");
  lblSrcFile = MakeLabel(this, "lblSrcFile", {8, 64, 174, 12}, "エクスポートする .mbx ファイル(&S):");
  edtSrcFile = Make<QLineEdit>(this, "edtSrcFile", {12, 80, 261, 20});
  lblDstFile = MakeLabel(this, "lblDstFile", {8, 120, 179, 12}, "出力する Unix Mailbox ファイル(&D):");
  edtDstFile = Make<QLineEdit>(this, "edtDstFile", {12, 136, 261, 20});
  btnSrcFile = MakeButton(this, "btnSrcFile", {284, 79, 57, 22}, "参照(&B)");
  btnDstFile = MakeButton(this, "btnDstFile", {284, 135, 57, 22}, "参照(&F)");

  lblSrcFile->setBuddy(edtSrcFile);
  lblDstFile->setBuddy(edtDstFile);
  btnExec->setIcon(OkGlyph());
  btnCancel->setIcon(CancelGlyph());
  for (QPushButton* button : {btnExec, btnCancel}) button->setIconSize({18, 18});
  btnExec->setDefault(true);
  for (QPushButton* button : {btnSrcFile, btnDstFile, btnExec, btnCancel}) button->setAutoDefault(true);

  setTabOrder(edtSrcFile, btnSrcFile);
  setTabOrder(btnSrcFile, edtDstFile);
  setTabOrder(edtDstFile, btnDstFile);
  setTabOrder(btnDstFile, btnExec);
  setTabOrder(btnExec, btnCancel);

  connect(btnExec, &QPushButton::clicked, this, &TfrmMain::btnExecClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmMain::btnCancelClick);
  connect(btnSrcFile, &QPushButton::clicked, this, &TfrmMain::btnSrcFileClick);
  connect(btnDstFile, &QPushButton::clicked, this, &TfrmMain::btnDstFileClick);

  FormCreate(arguments);
  edtSrcFile->setFocus();
}

void TfrmMain::FormCreate(const std::vector<std::string>& arguments) {
  const Prefill prefill = PrefillFromArguments(arguments);
  edtSrcFile->setText(QString::fromStdString(prefill.source));
  edtDstFile->setText(QString::fromStdString(prefill.destination));
}

void TfrmMain::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (centred_) return;
  centred_ = true;
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  }
}

void TfrmMain::btnExecClick() {
  const std::string source = Native(edtSrcFile->text());
  const std::string destination = Native(edtDstFile->text());
  if (const char* refusal = messages::ForCheck(CheckExportPaths(source, destination))) {
    ShowMessage(MessageKind::kError, QString::fromUtf8(refusal));
    return;
  }
  btnExec->setEnabled(false);
  btnCancel->setEnabled(false);
  if (ExportMailbox(source.c_str(), destination.c_str()) == 0) {
    ShowMessage(MessageKind::kInformation, QString::fromUtf8(messages::kExportSucceeded));
  } else {
    ShowMessage(MessageKind::kError, QString::fromUtf8(messages::kExportFailed));
  }
  close();
}

void TfrmMain::btnCancelClick() { close(); }

void TfrmMain::btnSrcFileClick() {
  if (!last_opened_.isEmpty()) OpenDialog->selectFile(last_opened_);
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  last_opened_ = OpenDialog->selectedFiles().constFirst();
  edtSrcFile->setText(last_opened_);
}

void TfrmMain::btnDstFileClick() {
  SaveDialog->selectFile(QString::fromStdString(DerivedOutputName(edtSrcFile->text().toStdString())));
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  edtDstFile->setText(SaveDialog->selectedFiles().constFirst());
}

// Esc clicks the cancel button only while it is enabled; a plain letter on
// a button works as its mnemonic does with Alt (edit fields take letters
// as text, so they never pass them here).
void TfrmMain::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_Escape) {
    if (btnCancel->isEnabled()) btnCancel->click();
    event->accept();
    return;
  }
  if (plain && qobject_cast<QPushButton*>(focusWidget()) && !event->text().isEmpty() &&
      ClickMnemonic(event->text().at(0))) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TfrmMain::ClickMnemonic(QChar letter) {
  const QChar wanted = letter.toUpper();
  auto carries = [wanted](const QString& text) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    return amp >= 0 && amp + 1 < text.size() && text.at(amp + 1).toUpper() == wanted;
  };
  for (QPushButton* button : {btnSrcFile, btnDstFile, btnExec, btnCancel}) {
    if (button->isEnabled() && carries(button->text())) {
      button->click();
      return true;
    }
  }
  for (QLabel* label : {lblSrcFile, lblDstFile}) {
    if (carries(label->text())) {
      label->buddy()->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
  }
  return false;
}

}  // namespace velmora::ui
