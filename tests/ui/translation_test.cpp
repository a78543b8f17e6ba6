// Run under a Japanese locale: the application object puts the toolkit's
// own texts (file dialogs, their overwrite question) into Japanese, so they
// match the program's own.
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QtTest>

#include "application.h"
#include "dialog_home.h"

class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void toolkitTextsInTheUsersLanguage_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("look in") << "QFileDialog"
                             << "Look in:"
                             << "アドレス:";
    QTest::newRow("file name") << "QFileDialog"
                               << "File &name:"
                               << "ファイル名(&N):";
    QTest::newRow("open") << "QFileDialog"
                          << "&Open"
                          << "開く(&O)";
    QTest::newRow("save") << "QFileDialog"
                          << "&Save"
                          << "保存(&S)";
    QTest::newRow("overwrite question") << "QFileDialog"
                                        << "%1 already exists.\nDo you want to replace it?"
                                        << "%1 は既に存在します。\n置き換えますか?";
    QTest::newRow("cancel") << "QPlatformTheme"
                            << "Cancel"
                            << "キャンセル";
  }
  void toolkitTextsInTheUsersLanguage() {
    QFETCH(QString, context);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    QCOMPARE(QLocale().language(), QLocale::Japanese);
    QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), english.toUtf8().constData()), japanese);
  }

  // What the user sees: the file dialog's own labels.
  void fileDialogInJapanese() {
    const velmora::testing::DialogHome home;
    QFileDialog dialog(nullptr, QString(), home.Path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the toolkit's own, to read its labels
    dialog.show();
    const auto* look_in = dialog.findChild<QLabel*>("lookInLabel");
    QVERIFY(look_in != nullptr);
    QCOMPARE(look_in->text(), QString("アドレス:"));
  }
};

int main(int argc, char** argv) {
  velmora::ui::Application app(argc, argv);
  TranslationTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "translation_test.moc"
