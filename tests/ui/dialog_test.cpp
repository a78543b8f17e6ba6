// The real export dialog, driven headless: prefill, checks and messages,
// the export itself, keys and the two browse buttons.
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "Main.h"
#include "dialog_home.h"
#include "message_box.h"
#include "off_grid_mailbox.h"
#include "temp_dir.h"
#include "velmora/platform/file_system.h"

using velmora::testing::ReadFile;
using velmora::testing::TempDir;
using velmora::testing::WriteFile;
using velmora::ui::TfrmMain;

namespace {

struct Shown {
  QString caption;
  QString text;
  QMessageBox::Icon icon;
  bool ok_is_default_and_escape;
};

const std::string kMailbox = "Date: 1\r\n..x\r\n.\r\n";
const QString kMissing = QStringLiteral(".mbxファイルがありません．");
const QString kEmpty = QStringLiteral("出力ファイルを指定してください．");
const QString kSame = QStringLiteral("出力ファイルと入力ファイルは別の名前を指定してください．");
const QString kMailboxAsOutput = QStringLiteral(".mbxファイルは出力ファイルに指定できません．");

// How long a test waits for what a file dialog does on its own time (come
// up, list its folder, show suggestions): long enough for a busy machine
// with two cores. Each wait polls and ends as soon as its condition holds.
constexpr int kPatienceMs = 60000;

// Lets go of `data` over `at` (a point in the form) as the toolkit delivers
// a drop from another program: to the widget there or the nearest one
// around it that takes drops. True when the drop was taken.
bool Drop(QWidget& form, QPoint at, const QMimeData& data) {
  QWidget* target = form.childAt(at);
  if (target == nullptr) target = &form;
  while (target != &form && !target->acceptDrops()) target = target->parentWidget();
  if (!target->acceptDrops()) return false;
  const QPoint there = target->mapFrom(&form, at);
  QDragEnterEvent enter(there, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(there), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Files as a file manager drags them: their URLs, and the same as text
// for programs that take text.
std::unique_ptr<QMimeData> Files(const QStringList& urls) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> list;
  for (const QString& url : urls) list << QUrl::fromEncoded(url.toUtf8());
  data->setUrls(list);
  data->setText(urls.join(QLatin1Char('\n')));
  return data;
}

// Where the form puts a control, in pixels.
QRect DesignedGeometry(const char* name) {
  static const QHash<QString, QRect> kDesign = {
      {"Label1", {8, 16, 327, 12}},       {"Label2", {8, 32, 237, 12}},       {"lblSrcFile", {8, 64, 174, 12}},
      {"edtSrcFile", {12, 80, 261, 20}},  {"btnSrcFile", {284, 79, 57, 22}},  {"lblDstFile", {8, 120, 179, 12}},
      {"edtDstFile", {12, 136, 261, 20}}, {"btnDstFile", {284, 135, 57, 22}}, {"btnExec", {140, 198, 97, 25}},
      {"btnCancel", {244, 198, 97, 25}},
  };
  return kDesign.value(QString::fromLatin1(name));
}

// Notes whether a widget was enabled the last time it was painted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  std::optional<bool> last_painted_enabled;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) last_painted_enabled = static_cast<QWidget*>(watched)->isEnabled();
    return false;
  }
};

}  // namespace

class DialogTest : public QObject {
  Q_OBJECT

 private:
  QList<Shown> shown_;
  std::optional<velmora::testing::DialogHome> home_;
  QLineEdit* Field(TfrmMain& form, const char* name) { return form.findChild<QLineEdit*>(name); }
  QPushButton* Button(TfrmMain& form, const char* name) { return form.findChild<QPushButton*>(name); }

  // The form's file dialogs start in `dir` instead of where the toolkit
  // would open them.
  void StartIn(TfrmMain& form, const TempDir& dir) {
    for (QFileDialog* dialog : form.findChildren<QFileDialog*>()) {
      dialog->setDirectory(QString::fromStdString(dir.path().string()));
    }
  }

  // Calls `act` with the modal file dialog as soon as it is up; looks again
  // every few milliseconds until the deadline, when the caller's own checks
  // then fail instead of waiting on the dialog for ever.
  void WhenFileDialogIsUp(std::function<void(QFileDialog*)> act, int delay_ms = 0,
                          QDeadlineTimer deadline = QDeadlineTimer(kPatienceMs)) {
    QTimer::singleShot(delay_ms, this, [this, act = std::move(act), deadline] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog != nullptr) {
        act(dialog);
      } else if (!deadline.hasExpired()) {
        WhenFileDialogIsUp(act, 5, deadline);
      }
    });
  }

  // Answers the next modal file dialog, once it is up, with `answer`
  // (empty: cancel), after noting the name it proposed. It looks for the
  // dialog until a deadline instead of once, so that a dialog that comes up
  // late is still answered and the test cannot wait on it for ever.
  void AnswerFileDialog(const QString& answer, QString* proposed) {
    WhenFileDialogIsUp([answer, proposed](QFileDialog* dialog) {
      if (proposed) *proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      if (answer.isEmpty()) {
        dialog->reject();
      } else {
        // Typed into the name field, as a user would: selectFile() leaves
        // the field alone once it has the focus, and the focus may or may
        // not have arrived by now.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(answer);
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible()) dialog->reject();  // refused: the caller's checks fail
      }
    });
  }

 private slots:
  void initTestCase() { home_.emplace(); }
  void cleanupTestCase() { home_.reset(); }

  void init() {
    shown_.clear();
    velmora::ui::SetMessageBoxHook([this](QMessageBox& box) {
      QPushButton* ok = box.defaultButton();
      shown_.append({box.windowTitle(), box.text(), box.icon(),
                     ok != nullptr && box.buttons().size() == 1 && box.escapeButton() == ok && ok->text() == "OK"});
    });
  }
  void cleanup() { velmora::ui::SetMessageBoxHook(nullptr); }

  void prefill_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::newRow("none") << QStringList{} << ""
                          << "";
    QTest::newRow("one") << QStringList{"box.mbx"} << "box.mbx"
                         << "box.txt";
    QTest::newRow("one without extension") << QStringList{"inbox"} << "inbox"
                                           << "inbox.txt";
    QTest::newRow("dot in a folder name") << QStringList{"mail.d/inbox"} << "mail.d/inbox"
                                          << "mail.d/inbox.txt";
    QTest::newRow("dot in a Windows folder name") << QStringList{"C:\\mail.d\\inbox"} << "C:\\mail.d\\inbox"
                                                  << "C:\\mail.d\\inbox.txt";
    QTest::newRow("double-byte extension") << QStringList{"受信.表"} << "受信.表"
                                           << "受信.txt";
    QTest::newRow("empty quoted argument") << QStringList{""} << ""
                                           << ".txt";
    QTest::newRow("two, unchecked") << QStringList{"none.mbx", "out.mbox"} << "none.mbx"
                                    << "out.mbox";
    QTest::newRow("three") << QStringList{"a", "b", "c"} << ""
                           << "";
  }
  void prefill() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    std::vector<std::string> args;
    for (const QString& a : arguments) args.push_back(a.toStdString());
    TfrmMain form(args);
    QCOMPARE(Field(form, "edtSrcFile")->text(), source);
    QCOMPARE(Field(form, "edtDstFile")->text(), destination);
  }

  void window() {
    TfrmMain form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QString("Export from Velmora"));
    QCOMPARE(form.size(), QSize(351, 232));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(QApplication::focusWidget(), Field(form, "edtSrcFile"));
    QVERIFY(Button(form, "btnExec")->isDefault());
  }

  // Each label shows its text whole in the font the window got: as wide as
  // the text measures in it, inside the window, which grows only where a
  // text would come nearer its edge than the labels are to the other one,
  // the fields stretching and the buttons moving with that edge; where
  // every text fits its designed width, every control is where the form
  // puts it. Run once more (ui.dialog_test.monospaced) where the
  // proportional stand-in for the form's face is missing and a monospaced
  // one draws the texts wider, as VELMORA_TEST_WIDER_FACE says.
  void layoutFitsTheFont() {
    TfrmMain form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    bool every_text_fits = true;
    int wider = 0;
    for (const char* name : {"Label1", "Label2", "lblSrcFile", "lblDstFile"}) {
      const auto* label = form.findChild<QLabel*>(name);
      const QSize text = label->fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, label->text());
      const QString family = QFontInfo(label->font()).family();
      qInfo("%s: %d x %d in %s, designed %d", name, text.width(), text.height(), qPrintable(family),
            DesignedGeometry(name).width());
      if (qEnvironmentVariableIsSet("VELMORA_TEST_WIDER_FACE"))
        QCOMPARE(family, qEnvironmentVariable("VELMORA_TEST_WIDER_FACE"));
      QVERIFY2(label->width() >= text.width() && label->height() >= text.height(), name);
      QVERIFY2(label->width() == DesignedGeometry(name).width() || label->width() == text.width(), name);
      QVERIFY2(label->geometry().right() + 1 + 8 <= form.width(), name);  // as far from the edge as from the other
      every_text_fits = every_text_fits && text.width() <= DesignedGeometry(name).width() &&
                        text.height() <= DesignedGeometry(name).height();
      wider = std::max(wider, label->geometry().right() + 1 + 8 - 351);
    }
    if (qEnvironmentVariableIsSet("VELMORA_TEST_WIDER_FACE")) QVERIFY(wider > 0);
    QCOMPARE(form.size(), QSize(351 + wider, 232));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    for (const char* name : {"edtSrcFile", "edtDstFile"}) {
      QCOMPARE(form.findChild<QWidget*>(name)->geometry(), DesignedGeometry(name).adjusted(0, 0, wider, 0));
    }
    for (const char* name : {"btnSrcFile", "btnDstFile", "btnExec", "btnCancel"}) {
      QCOMPARE(form.findChild<QWidget*>(name)->geometry(), DesignedGeometry(name).translated(wider, 0));
    }
    if (every_text_fits) {
      for (const char* name : {"Label1", "Label2", "lblSrcFile", "lblDstFile"}) {
        QCOMPARE(form.findChild<QWidget*>(name)->geometry(), DesignedGeometry(name));
      }
    }
  }

  // A fixed dialog frame: title, system menu and close box, nothing to
  // minimise, maximise or resize.
  void frameWithTheCloseBoxOnly() {
    TfrmMain form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Qt::WindowFlags flags = form.windowHandle()->flags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Only the hints asked for below, none a window system would add by itself.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    for (const Qt::WindowType wanted :
         {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::MSWindowsFixedSizeDialogHint}) {
      QVERIFY2(flags.testFlag(wanted), qPrintable(QString::number(wanted, 16)));
    }
    for (const Qt::WindowType unwanted :
         {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint,
          Qt::WindowShadeButtonHint, Qt::WindowFullscreenButtonHint, Qt::WindowStaysOnTopHint}) {
      QVERIFY2(!flags.testFlag(unwanted), qPrintable(QString::number(unwanted, 16)));
    }
    QCOMPARE(form.windowHandle()->minimumSize(), QSize(351, 232));
    QCOMPARE(form.windowHandle()->maximumSize(), QSize(351, 232));
  }

  void refusals_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("message");
    QTest::newRow("both empty") << ""
                                << "" << kMissing;
    QTest::newRow("missing source") << "@/none.mbx"
                                    << "@/o.txt" << kMissing;
    QTest::newRow("folder as source") << "@"
                                      << "@/o.txt" << kMissing;
    QTest::newRow("empty destination") << "@/box.mbx"
                                       << "" << kEmpty;
    QTest::newRow("same text") << "@/box.mbx"
                               << "@/box.mbx" << kSame;
    QTest::newRow("same file, other spelling") << "@/box.mbx"
                                               << "@/./box.mbx" << kSame;
    // Two mailboxes dropped on the program: the second is no output.
    QTest::newRow("another mailbox as output") << "@/box.mbx"
                                               << "@/other.MBX" << kMailboxAsOutput;
  }
  void refusals() {
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, message);
    TempDir dir;
    WriteFile(dir.File("box.mbx"), kMailbox);
    WriteFile(dir.File("other.MBX"), kMailbox);
    const QString root = QString::fromStdString(dir.path().string());
    TfrmMain form({});
    form.show();
    Field(form, "edtSrcFile")->setText(QString(source).replace("@", root));
    Field(form, "edtDstFile")->setText(QString(destination).replace("@", root));
    Button(form, "btnExec")->click();
    QCOMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].text, message);
    QCOMPARE(shown_[0].caption, QString("エラー"));
    QCOMPARE(shown_[0].icon, QMessageBox::Critical);
    QVERIFY(shown_[0].ok_is_default_and_escape);
    QVERIFY(form.isVisible());
    QVERIFY(Button(form, "btnExec")->isEnabled());
    QVERIFY(Button(form, "btnCancel")->isEnabled());
    QCOMPARE(ReadFile(dir.File("box.mbx")), kMailbox);
    QCOMPARE(ReadFile(dir.File("other.MBX")), kMailbox);
  }

  // A message box speaks in the form's font and keeps its text on one line;
  // at scale 2 (registered as a test of its own) the same-name message once
  // broke inside the word 指定.
  void messageBoxes_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("missing source") << kMissing;
    QTest::newRow("empty destination") << kEmpty;
    QTest::newRow("same name") << kSame;
    QTest::newRow("mailbox as output") << kMailboxAsOutput;
    QTest::newRow("succeeded") << QString("エクスポートに成功しました．");
  }
  void messageBoxes() {
    QFETCH(QString, text);
    TfrmMain form({});
    QFont font;
    int label_height = 0;
    int line_height = 0;
    qreal scale = 0;
    velmora::ui::SetMessageBoxHook([&](QMessageBox& box) {
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      font = box.font();
      const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
      QVERIFY(label != nullptr && label->text() == text);
      label_height = label->height();
      line_height = label->fontMetrics().lineSpacing();
      scale = box.devicePixelRatio();
    });
    velmora::ui::ShowMessage(&form, velmora::ui::MessageKind::kError, text);
    QCOMPARE(scale,
             qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0);
    QCOMPARE(font, form.font());
    QVERIFY2(label_height < 2 * line_height,
             qPrintable(QString("%1 px high, lines of %2 px").arg(label_height).arg(line_height)));
  }

  void exportThenClose_data() {
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("success") << true;
    QTest::newRow("failure") << false;
  }
  void exportThenClose() {
    QFETCH(bool, succeeds);
    TempDir dir;
    WriteFile(dir.File("box.mbx"), kMailbox);
    const std::string out = dir.File("box.txt");
    // The failure: another export is writing the output.
    std::unique_ptr<velmora::platform::File> held;
    if (!succeeds) {
      QVERIFY(velmora::platform::SystemFileSystem().Open(out, velmora::platform::OpenMode::kWriteCreate, &held).ok());
      QVERIFY(held->LockForWriting().ok());
    }
    TfrmMain form({dir.File("box.mbx"), out});
    form.show();
    QPushButton* exec = Button(form, "btnExec");
    velmora::ui::SetMessageBoxHook([&](QMessageBox& box) {
      QVERIFY(!exec->isEnabled());  // the buttons stay disabled to the end
      shown_.append({box.windowTitle(), box.text(), box.icon(), true});
    });
    exec->click();
    QTRY_COMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].caption, succeeds ? QString("情報") : QString("エラー"));
    QCOMPARE(shown_[0].icon, succeeds ? QMessageBox::Information : QMessageBox::Critical);
    // The sentence first, what was done or why it failed under it.
    if (succeeds) {
      QCOMPARE(shown_[0].text, QString::fromStdString("エクスポートに成功しました．\n1通のメッセージを " + out +
                                                      " に書き込みました．"));
    } else {
      QVERIFY2(shown_[0].text.startsWith(QString::fromStdString("エクスポートに失敗しました．\n" + out + ": ")),
               qPrintable(shown_[0].text));
    }
    QVERIFY(!form.isVisible());
    if (succeeds) QCOMPARE(ReadFile(out), std::string("From export\r\nDate: 1\r\n.x\r\n"));
  }

  // Messages found off the block grid are one Enter away: the question
  // comes after the export, はい its default; はい exports again with them
  // into the same output, いいえ keeps the export as it was, and the result
  // box says which.
  void offGridMessagesOneEnterAway_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Enter: はい") << true;
    QTest::newRow("いいえ") << false;
  }
  void offGridMessagesOneEnterAway() {
    namespace fixture = velmora::testing;
    QFETCH(bool, yes);
    TempDir dir;
    WriteFile(dir.File("box.mbx"), fixture::OffGridMailbox());
    const std::string out = dir.File("box.txt");
    TfrmMain form({dir.File("box.mbx"), out});
    form.show();
    QStringList questions;
    velmora::ui::SetMessageBoxHook([&](QMessageBox& box) {
      if (box.icon() == QMessageBox::Question) {
        questions.append(box.text());
        QCOMPARE(box.windowTitle(), QString("確認"));
        QCOMPARE(box.defaultButton()->text(), QString("はい"));
        (yes ? box.defaultButton() : static_cast<QPushButton*>(box.escapeButton()))->click();
        return;
      }
      shown_.append({box.windowTitle(), box.text(), box.icon(), true});
    });
    Button(form, "btnExec")->click();
    QTRY_COMPARE(shown_.size(), 1);
    QCOMPARE(questions, QStringList{fixture::kOffGridQuestion});
    QCOMPARE(shown_[0].caption, QString("情報"));
    const std::string first = fixture::kFirstExported;
    QCOMPARE(ReadFile(out), yes ? first + fixture::kSecondExported : first);
    QCOMPARE(shown_[0].text, QString::fromStdString(yes ? fixture::ResultWithBoth(out) : fixture::ResultWithout(out)));
    QVERIFY(!form.isVisible());
  }

  // An output the export could only fail at is refused before it, as the
  // names are: the window and both names stay.
  void anUnwritableOutputIsRefusedBeforeTheExport_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("text");
    QTest::newRow("an existing folder") << "folder"
                                        << "出力ファイルに既存のフォルダーは指定できません．";
    QTest::newRow("a folder that does not exist") << "none/box.txt"
                                                  << "出力ファイルのフォルダーがありません．";
  }
  void anUnwritableOutputIsRefusedBeforeTheExport() {
    QFETCH(QString, output);
    QFETCH(QString, text);
    TempDir dir;
    WriteFile(dir.File("box.mbx"), kMailbox);
    std::filesystem::create_directory(velmora::testing::Utf8Path(dir.File("folder")));
    const std::string out = dir.File(output.toStdString());
    TfrmMain form({dir.File("box.mbx"), out});
    form.show();
    bool exported = false;
    form.SetExportFunction([&](const char*, const char*, bool, const velmora::ui::PercentReport&) {
      exported = true;
      return velmora::ExportResult{};
    });
    velmora::ui::SetMessageBoxHook([&](QMessageBox& box) {
      shown_.append({box.windowTitle(), box.text(), box.icon(), true});
    });
    Button(form, "btnExec")->click();
    QCOMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].caption, QString("エラー"));
    QCOMPARE(shown_[0].text, text);
    QVERIFY(!exported);
    QVERIFY(form.isVisible());
    QVERIFY(Button(form, "btnExec")->isEnabled());
    QCOMPARE(Field(form, "edtDstFile")->text(), QString::fromStdString(out));
  }

  // While the export runs on its own thread the window goes on handling
  // events: both buttons are drawn greyed, the busy cursor is up, the
  // caption shows how far the export is, and closing the window or Esc does
  // nothing. Neither field takes typing and both browse buttons are greyed:
  // the export has its names. The result comes once the export returns,
  // with the caption as designed and without the busy cursor; the fields
  // and browse buttons are given back after it.
  void whileExporting() {
    TempDir dir;
    WriteFile(dir.File("box.mbx"), kMailbox);
    TfrmMain form({dir.File("box.mbx")});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaintWatch exec(Button(form, "btnExec"));
    PaintWatch cancel(Button(form, "btnCancel"));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> returned = false;
    form.SetExportFunction([&](const char*, const char*, bool, const velmora::ui::PercentReport& progress) {
      progress(45);
      released.wait();
      returned = true;
      return velmora::ExportResult{};
    });
    auto release_anyway = qScopeGuard([&] {
      if (!returned) release.set_value();
    });
    QString caption_with_result;
    bool cursor_gone_with_result = false;
    velmora::ui::SetMessageBoxHook([&](QMessageBox& box) {
      caption_with_result = form.windowTitle();
      cursor_gone_with_result = !QApplication::overrideCursor();
      shown_.append({box.windowTitle(), box.text(), box.icon(), true});
    });
    Button(form, "btnExec")->click();
    QTRY_COMPARE(form.windowTitle(), QString("45% - Export from Velmora"));
    QTRY_COMPARE(exec.last_painted_enabled, std::optional<bool>(false));
    QTRY_COMPARE(cancel.last_painted_enabled, std::optional<bool>(false));
    for (const char* name : {"edtSrcFile", "edtDstFile"}) {
      QLineEdit* field = Field(form, name);
      const QString before = field->text();
      field->setFocus();
      QTest::keyClicks(field, "XYZ");
      QTest::keyClick(field, Qt::Key_Backspace);
      QCOMPARE(field->text(), before);
    }
    QVERIFY(!Button(form, "btnSrcFile")->isEnabled());
    QVERIFY(!Button(form, "btnDstFile")->isEnabled());
    const QString output_before = Field(form, "edtDstFile")->text();
    QVERIFY(!Drop(form, Field(form, "edtDstFile")->geometry().center(), *Files({"file:///out/other.txt"})));
    QCOMPARE(Field(form, "edtDstFile")->text(), output_before);
    Field(form, "edtSrcFile")->setFocus();
    QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);  // the output's 参照 by its mnemonic
    QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(!form.close());
    QTest::keyClick(Field(form, "edtSrcFile"), Qt::Key_Escape);
    QVERIFY(form.isVisible());
    // Neither 参照 opens its file dialog: a name chosen now would not be
    // the one being exported. A dialog that opens is shown modally, so the
    // check waiting for it runs inside it and closes it.
    for (const char* browse : {"btnSrcFile", "btnDstFile"}) {
      auto opened = std::make_shared<bool>(false);
      WhenFileDialogIsUp(
          [opened](QFileDialog* dialog) {
            *opened = true;
            dialog->reject();
          },
          0, QDeadlineTimer(0));
      Button(form, browse)->click();
      QCoreApplication::processEvents();
      QVERIFY2(!*opened, browse);
    }
    QVERIFY(shown_.isEmpty());
    release_anyway.dismiss();
    release.set_value();
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].caption, QString("情報"));
    QCOMPARE(caption_with_result, QString("Export from Velmora"));
    QVERIFY(cursor_gone_with_result);
    QVERIFY(!Field(form, "edtSrcFile")->isReadOnly());
    QVERIFY(!Field(form, "edtDstFile")->isReadOnly());
    QVERIFY(Button(form, "btnSrcFile")->isEnabled());
    QVERIFY(Button(form, "btnDstFile")->isEnabled());
  }

  void enterInEitherFieldExports_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("source") << "edtSrcFile";
    QTest::newRow("destination") << "edtDstFile";
  }
  void enterInEitherFieldExports() {
    QFETCH(QString, field);
    TempDir dir;
    WriteFile(dir.File("box.mbx"), kMailbox);
    TfrmMain form({dir.File("box.mbx")});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLineEdit* edit = Field(form, field.toLatin1().constData());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].caption, QString("情報"));
    QVERIFY(std::filesystem::exists(dir.File("box.txt")));
    QVERIFY(!form.isVisible());
  }

  // A Shift_JIS name unpacked from a Windows archive is not UTF-8: the
  // field shows it with replacement characters, and the export still gets
  // its very bytes, the output's too, until a field is edited. A file
  // manager drags such a name percent-encoded as it stands.
  void aNameThatIsNotUtf8ReachesTheExportAsGiven_data() {
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("typed_destination");
    QTest::addColumn<QString>("destination");
    QTest::newRow("as given") << false << ""
                              << "";
    QTest::newRow("destination typed") << false << "typed.txt"
                                       << "typed.txt";
    QTest::newRow("dropped on the window") << true << ""
                                           << "";
  }
  void aNameThatIsNotUtf8ReachesTheExportAsGiven() {
    QFETCH(bool, dropped);
    QFETCH(QString, typed_destination);
    QFETCH(QString, destination);
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    const std::string stem = "\x8e\xf3\x90\x4d\x94\xa0";  // 受信箱 in Shift_JIS
    WriteFile(folder + stem + ".mbx", kMailbox);
    TfrmMain form(dropped ? std::vector<std::string>{} : std::vector<std::string>{folder + stem + ".mbx"});
    if (dropped) {
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      const QByteArray url = "file://" + QByteArray::fromStdString(folder + stem + ".mbx").toPercentEncoding("/");
      QVERIFY(Drop(form, Field(form, "edtSrcFile")->geometry().center(), *Files({QString::fromLatin1(url)})));
    }
    if (!typed_destination.isEmpty())
      Field(form, "edtDstFile")->setText(QString::fromStdString(folder) + typed_destination);
    std::string exported_source, exported_destination;
    form.SetExportFunction([&](const char* from, const char* to, bool, const velmora::ui::PercentReport&) {
      exported_source = from;
      exported_destination = to;
      return velmora::ExportResult{};
    });
    Button(form, "btnExec")->click();
    QTRY_COMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].caption, QString("情報"));
    QCOMPARE(exported_source, folder + stem + ".mbx");
    QCOMPARE(exported_destination, folder + (destination.isEmpty() ? stem + ".txt" : destination.toStdString()));
  }

  // Files dropped on the open window fill the fields as the command line
  // does, wherever they are let go, a field too; one file let go on the
  // output's row names the output alone. Anything that would fill no field
  // is not taken.
  void dropOnTheWindow_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::newRow("one mailbox on the source field")
        << "edtSrcFile" << QStringList{"file:///mail/box.mbx"} << true << "/mail/box.mbx"
        << "/mail/box.txt";
    QTest::newRow("one mailbox on the text above")
        << "Label1" << QStringList{"file:///mail/in%20box.mbx"} << true << "/mail/in box.mbx"
        << "/mail/in box.txt";
    QTest::newRow("one file on the output field")
        << "edtDstFile" << QStringList{"file:///out/old.txt"} << true << "typed.mbx"
        << "/out/old.txt";
    QTest::newRow("one file on the output's browse button")
        << "btnDstFile" << QStringList{"file:///out/old.txt"} << true << "typed.mbx"
        << "/out/old.txt";
    QTest::newRow("two files on the output field")
        << "edtDstFile" << QStringList{"file:///mail/box.mbx", "file:///out/o.mbox"} << true << "/mail/box.mbx"
        << "/out/o.mbox";
    QTest::newRow("three files") << "edtSrcFile" << QStringList{"file:///a", "file:///b", "file:///c"} << false
                                 << "typed.mbx"
                                 << "typed.txt";
    QTest::newRow("a file elsewhere") << "edtSrcFile" << QStringList{"https://example.org/box.mbx"} << false
                                      << "typed.mbx"
                                      << "typed.txt";
    QTest::newRow("a file on another machine")
        << "edtSrcFile" << QStringList{"file://server/share/box.mbx"} << false << "typed.mbx"
        << "typed.txt";
  }
  void dropOnTheWindow() {
    QFETCH(QString, control);
    QFETCH(QStringList, urls);
    QFETCH(bool, taken);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    TfrmMain form({"typed.mbx"});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto* at = form.findChild<QWidget*>(control);
    QVERIFY(at != nullptr);
    QCOMPARE(Drop(form, at->geometry().center(), *Files(urls)), taken);
    QCOMPARE(Field(form, "edtSrcFile")->text(), source);
    QCOMPARE(Field(form, "edtDstFile")->text(), destination);
    QVERIFY(shown_.isEmpty());
  }

  void escapeCloses() {
    TfrmMain form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(Field(form, "edtDstFile"), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QVERIFY(shown_.isEmpty());
  }

  void mnemonics() {
    TfrmMain form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A plain letter on a focused button acts as its mnemonic...
    Button(form, "btnExec")->setFocus();
    QTest::keyClick(Button(form, "btnExec"), Qt::Key_D);
    QCOMPARE(QApplication::focusWidget(), Field(form, "edtDstFile"));
    // ...but in an edit field it is text.
    QTest::keyClick(Field(form, "edtDstFile"), Qt::Key_S);
    QCOMPARE(Field(form, "edtDstFile")->text(), QString("s"));
    QCOMPARE(QApplication::focusWidget(), Field(form, "edtDstFile"));
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Field(form, "edtSrcFile"));
  }

  void browseForTheSource() {
    TempDir dir(home_->path());
    WriteFile(dir.File("picked.mbx"), kMailbox);
    TfrmMain form({"box.mbx", "keep.txt"});
    StartIn(form, dir);
    form.show();
    AnswerFileDialog(QString::fromStdString(dir.File("picked.mbx")), nullptr);
    Button(form, "btnSrcFile")->click();
    QCOMPARE(Field(form, "edtSrcFile")->text(), QString::fromStdString(dir.File("picked.mbx")));
    QCOMPARE(Field(form, "edtDstFile")->text(), QString("keep.txt"));

    AnswerFileDialog(QString(), nullptr);  // cancelled: nothing changes
    Button(form, "btnSrcFile")->click();
    QCOMPARE(Field(form, "edtSrcFile")->text(), QString::fromStdString(dir.File("picked.mbx")));
  }

  void browseForTheOutput_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("from the source") << "box.mbx"
                                     << "box.txt";
    QTest::newRow("empty source") << ""
                                  << ".txt";
  }
  void browseForTheOutput() {
    QFETCH(QString, source);
    QFETCH(QString, proposed);
    TempDir dir(home_->path());
    TfrmMain form({source.toStdString(), "something-else.mbox"});
    StartIn(form, dir);
    form.show();
    QString seen;
    AnswerFileDialog(QString::fromStdString(dir.File("chosen.txt")), &seen);
    Button(form, "btnDstFile")->click();
    QCOMPARE(seen, proposed);
    QCOMPARE(Field(form, "edtDstFile")->text(), QString::fromStdString(dir.File("chosen.txt")));
    QCOMPARE(Field(form, "edtSrcFile")->text(), source);
  }

  // A name typed in a file dialog brings up its suggestion list; once the
  // dialog has closed, that list must be gone and the keyboard back with
  // the form, even when the dialog closed while the list was up. The next
  // time the dialog opens, the list works again.
  void noSuggestionListOutlivesTheFileDialog() {
    TempDir dir(home_->path());
    WriteFile(dir.File("BACKUP.MBX"), kMailbox);
    const QString chosen = QString::fromStdString(dir.File("BACKUP.MBX"));
    TfrmMain form({});
    StartIn(form, dir);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int time = 1; time <= 2; ++time) {
      bool list_was_up = false;
      WhenFileDialogIsUp([&](QFileDialog* dialog) {
        // Accepted once the dialog has the file selected: before it has read
        // the folder, it would take the half-typed name and ask about it in
        // a box of its own, waiting there.
        auto close = qScopeGuard([dialog, &chosen] {
          dialog->selectFile(chosen);
          for (const QDeadlineTimer deadline(kPatienceMs); !deadline.hasExpired(); QTest::qWait(10)) {
            if (dialog->selectedFiles() == QStringList{chosen}) break;
            dialog->selectFile(chosen);
          }
          // Ended as accepted without accept()'s own look at the name,
          // which, for a name the list changed meanwhile under load, asks
          // about it in a box and waits there.
          if (dialog->selectedFiles() == QStringList{chosen}) static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
          if (dialog->isVisible()) dialog->reject();
        });
        // Typed as a name in the dialog's folder, so that the suggestions
        // list that folder and not the root's.
        QTest::keyClicks(dialog->findChild<QLineEdit*>("fileNameEdit"),
                         dialog->directory().relativeFilePath(chosen).chopped(1));
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, kPatienceMs);
        list_was_up = true;
      });
      Button(form, "btnSrcFile")->click();
      QVERIFY(list_was_up);
      QCOMPARE(Field(form, "edtSrcFile")->text(), chosen);
      // What the closing dialog left queued may take a while under load; a
      // list that outlives the dialog stays past the deadline.
      QTRY_COMPARE_WITH_TIMEOUT(QApplication::activePopupWidget(), static_cast<QWidget*>(nullptr), kPatienceMs);
      QTest::keyClick(form.windowHandle(), Qt::Key_Return);
      QCOMPARE(shown_.size(), time);
      QCOMPARE(shown_.last().text, kEmpty);
    }
  }
};

QTEST_MAIN(DialogTest)
#include "dialog_test.moc"
