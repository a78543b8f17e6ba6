// The application shell's error display: what reaches the top is shown
// with the application title, a silent abort is not shown, and an error in
// an event handler leaves the program running.
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "application.h"
#include "message_box.h"

class ShellTest : public QObject {
  Q_OBJECT

 private:
  QStringList texts_;
  QStringList captions_;

 private slots:
  void init() {
    texts_.clear();
    captions_.clear();
    velmora::ui::SetMessageBoxHook([this](QMessageBox& box) {
      texts_ << box.text();
      captions_ << box.windowTitle();
      QCOMPARE(box.icon(), QMessageBox::Critical);
    });
  }

  void display_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("gets a full stop") << "Out of memory"
                                      << "Out of memory.";
    QTest::newRow("already has one") << "Cannot open file."
                                     << "Cannot open file.";
    QTest::newRow("full-width stop still gets one") << "失敗しました．"
                                                    << "失敗しました．.";
    QTest::newRow("ends in a bracket") << "failed (code 5)"
                                       << "failed (code 5)";
  }
  void display() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    velmora::ui::ShowApplicationError(std::runtime_error(message.toStdString()));
    QCOMPARE(texts_, QStringList{shown});
    QCOMPARE(captions_, QStringList{"Export from Velmora GUI edition"});
  }

  void silentAbortIsNotShown() {
    velmora::ui::ShowApplicationError(velmora::ui::SilentAbort());
    QVERIFY(texts_.isEmpty());
  }

  void errorInAnEventIsShownAndTheLoopGoesOn() {
    QObject target;
    QTimer::singleShot(0, &target, [] { throw std::runtime_error("handler failed"); });
    bool later_event_ran = false;
    QTimer::singleShot(20, &target, [&] { later_event_ran = true; });
    QTRY_VERIFY(later_event_ran);
    QCOMPARE(texts_, QStringList{"handler failed."});
  }
};

int main(int argc, char** argv) {
  velmora::ui::Application app(argc, argv);
  ShellTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "shell_test.moc"
