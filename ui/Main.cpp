#include "Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <array>
#include <optional>

#include "form_design.h"
#include "form_font.h"
#include "form_layout.h"
#include "glyphs.h"
#include "message_box.h"
#include "velmora/core/drop.h"
#include "velmora/core/export_checks.h"
#include "velmora/core/extension.h"
#include "velmora/core/messages.h"
#include "velmora/core/name_filters.h"
#include "velmora/core/output_check.h"
#include "velmora/core/prefill.h"
#include "velmora/core/result_report.h"
#include "velmora/core/texts.h"
#include "velmora/platform/signals.h"

namespace velmora::ui {
namespace {

QStringList ToQt(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list << QString::fromStdString(text);
  return list;
}

// Paths reach the checks and the engine in the system's own encoding.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A name whose bytes are not UTF-8 (a Shift_JIS name unpacked from an
// archive made on Windows, given by a file manager or the command line)
// shows with replacement characters and would not find its file again.
// While a field still shows what the bytes it was given look like, those
// bytes are its path; once edited, its text is.
constexpr char kGivenPath[] = "velmoraGivenPath";

void SetPath(QLineEdit* field, const std::string& path) {
  field->setText(QString::fromStdString(path));
  field->setProperty(kGivenPath, QByteArray::fromStdString(path));
}

std::string PathOf(const QLineEdit& field) {
  const QByteArray given = field.property(kGivenPath).toByteArray();
  return field.text() == QString::fromUtf8(given) ? given.toStdString() : Native(field.text());
}

// The files a drag carries, by the very bytes of their names (a file
// manager sends a name that is not UTF-8 percent-encoded as it stands);
// nullopt when it carries anything but files on this machine.
std::optional<std::vector<std::string>> DroppedFiles(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  std::vector<std::string> files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile() || !url.host().isEmpty()) return std::nullopt;
    files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  }
  return files;
}

template <typename Widget>
Widget* Make(QWidget* parent, const form::Control& design) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(design.name));
  widget->setGeometry(design.left, design.top, design.width, design.height);
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const form::Control& design) {
  auto* label = Make<QLabel>(parent, design);
  label->setText(QString::fromUtf8(design.text));
  return label;
}

// The widths are those of the texts in the form's own font; where the font
// that stands in for it draws a text wider, the label grows to show it
// whole, and the window too where it would be cut (form_layout.h).
void LayOutForTheFont(QDialog& form) {
  std::array<form::Box, form::kControlCount> text_sizes{};
  for (int i = 0; i < form::kControlCount; ++i) {
    if (form::kControls[i].kind != form::Kind::kLabel) continue;
    const auto* label = form.findChild<QLabel*>(QString::fromLatin1(form::kControls[i].name));
    const QSize size = label->fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, label->text());
    text_sizes[i] = {0, 0, size.width(), size.height()};
  }
  const form::Layout layout = form::LayOut(text_sizes);
  for (int i = 0; i < form::kControlCount; ++i) {
    const form::Box& box = layout.controls[i];
    form.findChild<QWidget*>(QString::fromLatin1(form::kControls[i].name))
        ->setGeometry(box.left, box.top, box.width, box.height);
  }
  form.setFixedSize(layout.client_width, layout.client_height);
}

QPushButton* MakeButton(QWidget* parent, const form::Control& design) {
  auto* button = Make<QPushButton>(parent, design);
  button->setText(QString::fromUtf8(design.text));
  return button;
}

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, const form::FileDialogDesign& design) {
  auto* dialog = new QFileDialog(parent, QString::fromUtf8(design.title));
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setNameFilters(ToQt(NameFilters(design.filter)));
  dialog->setDefaultSuffix(QString::fromLatin1(design.default_suffix));
  return dialog;
}

// Shows a file dialog modally; true when the user confirmed a file. Its
// suggestion list is a window of its own that hiding the dialog leaves up
// (holding the keyboard), and a folder listing that finishes later would
// bring it back. Detached from its field it stays away; the field takes it
// back when it next gets the focus.
bool RunFileDialog(QFileDialog& dialog) {
  const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  for (QCompleter* completer : dialog.findChildren<QCompleter*>()) completer->setWidget(nullptr);
  return confirmed;
}

}  // namespace

TfrmMain::TfrmMain(const std::vector<std::string>& arguments, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      export_(ExportWithProgress) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromUtf8(form::kCaption));
  setSizeGripEnabled(false);

  setFont(FormFont());
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);

  OpenDialog = MakeFileDialog(this, "OpenDialog", form::kOpenDialog);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  SaveDialog = MakeFileDialog(this, "SaveDialog", form::kSaveDialog);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);

  Label1 = MakeLabel(this, form::Find("Label1"));
  Label2 = MakeLabel(this, form::Find("Label2"));
  btnExec = MakeButton(this, form::Find("btnExec"));
  btnCancel = MakeButton(this, form::Find("btnCancel"));
  lblSrcFile = MakeLabel(this, form::Find("lblSrcFile"));
  edtSrcFile = Make<QLineEdit>(this, form::Find("edtSrcFile"));
  lblDstFile = MakeLabel(this, form::Find("lblDstFile"));
  edtDstFile = Make<QLineEdit>(this, form::Find("edtDstFile"));
  btnSrcFile = MakeButton(this, form::Find("btnSrcFile"));
  btnDstFile = MakeButton(this, form::Find("btnDstFile"));

  // Files are dropped on the window, which fills the fields as the command
  // line does; a field by itself would take a dropped name as typed text.
  setAcceptDrops(true);
  for (QLineEdit* field : {edtSrcFile, edtDstFile}) field->setAcceptDrops(false);

  lblSrcFile->setBuddy(edtSrcFile);
  lblDstFile->setBuddy(edtDstFile);
  LayOutForTheFont(*this);
  btnExec->setIcon(OkGlyph());
  btnCancel->setIcon(CancelGlyph());
  for (QPushButton* button : {btnExec, btnCancel}) button->setIconSize({form::kGlyphPixels, form::kGlyphPixels});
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

  // The handler of a signal only notes it: looked for here, a few times a
  // second.
  auto* stop_watch = new QTimer(this);
  connect(stop_watch, &QTimer::timeout, this, &TfrmMain::LookForStopRequest);
  stop_watch->start(100);
}

void TfrmMain::LookForStopRequest() {
  if (platform::StopRequest() == 0 || running_) return;  // a running export stops at its next report
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) {
    modal->close();
    return;  // this window next time, once that dialog's own loop has ended
  }
  close();
}

// Waits for an export still running (when the program is ended from
// outside): the export reports to this window.
TfrmMain::~TfrmMain() { running_.reset(); }

void TfrmMain::FormCreate(const std::vector<std::string>& arguments) {
  const Prefill prefill = PrefillFromArguments(arguments);
  SetPath(edtSrcFile, prefill.source);
  SetPath(edtDstFile, prefill.destination);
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
  const std::string source = PathOf(*edtSrcFile);
  const std::string destination = PathOf(*edtDstFile);
  if (const char* refusal = messages::ForCheck(CheckExportPaths(source, destination))) {
    ShowMessage(this, MessageKind::kError, QString::fromUtf8(refusal));
    return;
  }
  // An output the export could only fail at is refused as the names are:
  // the window and both names stay.
  if (const OutputRefusal refusal = RefuseUnwritableOutput(destination); refusal != OutputRefusal::kNone) {
    ShowMessage(this, MessageKind::kError, QString::fromUtf8(Text(RefusalText(refusal))));
    return;
  }
  btnExec->setEnabled(false);
  btnCancel->setEnabled(false);
  LockNames(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StartExport(source, destination, false);
}

void TfrmMain::StartExport(const std::string& source, const std::string& destination, bool deep) {
  source_ = source;
  destination_ = destination;
  deep_ = deep;
  ShowPercent(0);
  // The reports come from the export's thread: queued, they reach this
  // window on its own thread, in the order they were made.
  running_ = std::make_unique<BackgroundExport>(
      export_, source, destination, deep,
      [this](int percent) {
        QMetaObject::invokeMethod(
            this, [this, percent] { ShowPercent(percent); }, Qt::QueuedConnection);
      },
      [this] {
        QMetaObject::invokeMethod(
            this, [this] { ExportFinished(); }, Qt::QueuedConnection);
      });
}

void TfrmMain::ShowPercent(int percent) { setWindowTitle(QString::fromStdString(CaptionWithPercent(percent))); }

void TfrmMain::ExportFinished() {
  const ExportResult result = running_->Result();
  running_.reset();
  setWindowTitle(QString::fromUtf8(form::kCaption));
  // Stopped from outside: its line on standard error says what the output
  // holds; no question or box that would wait for an answer.
  if (platform::StopRequest() != 0) {
    QApplication::restoreOverrideCursor();
    LockNames(false);
    close();
    return;
  }
  // Messages found off the block grid were left out: one Enter exports
  // them too, into the same output, as the console's --deep does.
  if (LeftOffGridMessages(result, deep_)) {
    QApplication::restoreOverrideCursor();
    const bool again = AskYesNo(this, QString::fromStdString(OffGridQuestion(result)));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (again) {
      StartExport(source_, destination_, true);
      return;
    }
  }
  QApplication::restoreOverrideCursor();
  ShowMessage(this, result.ok() ? MessageKind::kInformation : MessageKind::kError,
              QString::fromStdString(ResultMessage(result, destination_, deep_)));
  LockNames(false);
  close();
}

// The export took the two names as they stood: while it runs, neither
// field takes typing and neither browse button a click that would change
// nothing.
void TfrmMain::LockNames(bool locked) {
  for (QLineEdit* field : {edtSrcFile, edtDstFile}) field->setReadOnly(locked);
  for (QPushButton* button : {btnSrcFile, btnDstFile}) button->setEnabled(!locked);
}

// While the export runs, closing the window (its close box, the window
// manager's keys and menu) does nothing, as the greyed キャンセル does.
void TfrmMain::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Files on this machine are taken when they would fill a field, unless the
// export runs: its names are fixed.
void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (running_) return;
  const std::optional<std::vector<std::string>> files = DroppedFiles(event->mimeData());
  if (!files) return;
  const DropFill fill = FillFromDrop(*files, DropPlace::kWindow);
  if (fill.source || fill.destination) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  const std::optional<std::vector<std::string>> files = DroppedFiles(event->mimeData());
  if (running_ || !files) return;
  event->acceptProposedAction();
  const QWidget* at = childAt(event->position().toPoint());
  const bool on_output = at != nullptr && (at == lblDstFile || at == edtDstFile || at == btnDstFile);
  const DropFill fill = FillFromDrop(*files, on_output ? DropPlace::kOutput : DropPlace::kWindow);
  if (fill.source) SetPath(edtSrcFile, *fill.source);
  if (fill.destination) SetPath(edtDstFile, *fill.destination);
}

void TfrmMain::btnCancelClick() { close(); }

// The browse buttons do nothing while the export runs: the names it was
// given are fixed, and the window closes after it.
void TfrmMain::btnSrcFileClick() {
  if (running_) return;
  if (!last_opened_.isEmpty()) OpenDialog->selectFile(last_opened_);
  if (!RunFileDialog(*OpenDialog)) return;
  last_opened_ = OpenDialog->selectedFiles().constFirst();
  SetPath(edtSrcFile, Native(last_opened_));
}

void TfrmMain::btnDstFileClick() {
  if (running_) return;
  SaveDialog->selectFile(QString::fromStdString(DerivedOutputName(PathOf(*edtSrcFile))));
  if (!RunFileDialog(*SaveDialog)) return;
  SetPath(edtDstFile, Native(SaveDialog->selectedFiles().constFirst()));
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
