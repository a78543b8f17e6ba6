#include "application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "Main.h"
#include "glyphs.h"
#include "message_box.h"
#include "velmora/core/error_display.h"
#include "velmora/core/texts.h"
#include "velmora/platform/signals.h"

namespace velmora::ui {
namespace {

// The error as shown, also written to the standard error stream.
std::string Report(const std::exception& error) {
  const std::string text = ErrorDisplayText(error.what());
  std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.c_str());
  return text;
}

// The toolkit's own texts (the file dialogs, their overwrite question, the
// standard buttons) in the user's language, from the translations installed
// with the toolkit; without them they stay English.
void InstallToolkitTranslations(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

// The program keeps no settings: the toolkit's file dialogs would read
// their history from the user's QtProject.conf and write it back there,
// and the system's defaults from /etc/xdg. Both scopes are pointed under a
// device, where no settings file can ever be read or made.
void KeepNoSettings() {
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
      QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
    }
  }
}

// Where no window system can be reached, the toolkit does not fail with an
// error but aborts, telling the user to reinstall the program. Checked
// first, as the toolkit would find it: a platform named, or a display.
bool NoDisplay() {
#if defined(__unix__) && !defined(__APPLE__)
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
         qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
  return false;
#endif
}

// The toolkit ends the program itself when the connection to the display
// breaks (exit(1) from inside its event loop, "The X11 connection broke"):
// an export still running then stops at its next report, at the end of a
// message, its output closed and its line on standard error written, before
// the program is gone. The deadline is for an export held in a system call.
constexpr std::chrono::seconds kStopAtExit{10};

void StopExportAtExit() {
  (void)StopRunningExports(kStopAtExit);
  std::fflush(stderr);
}

}  // namespace

void ShowApplicationError(const std::exception& error) {
  if (dynamic_cast<const SilentAbort*>(&error) != nullptr) return;
  const std::string text = Report(error);
  ShowErrorBox(QString::fromUtf8(kApplicationTitle), QString::fromStdString(text));
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { InstallToolkitTranslations(*this); }

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowApplicationError(error);
    return false;
  }
}

int RunApplication(int& argc, char** argv, const std::vector<std::string>& arguments, const ExportFunction& run) {
  if (NoDisplay()) {
    Report(std::runtime_error(Text(TextId::kNoDisplay)));
    return 0;
  }
  platform::CatchStopRequests();
  std::atexit(StopExportAtExit);
  try {
    KeepNoSettings();
    Application app(argc, argv);
    // Not the display name: the toolkit would append that to every window
    // caption on some systems.
    // The window's class (WM_CLASS) on X11 too, named by the desktop
    // entry's StartupWMClass.
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    // Wayland's application id: the desktop entry, so that the desktop
    // shows the window with the entry's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora-export"));
    QApplication::setWindowIcon(AppIcon());
    try {
      const std::vector<std::string> after_program(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
      TfrmMain frmMain(after_program);
      frmMain.SetExportFunction(run);
      frmMain.show();
      QApplication::exec();
    } catch (const std::exception& error) {
      ShowApplicationError(error);  // still inside the application, so the box can be drawn
    }
  } catch (const std::exception& error) {
    // The toolkit could not start: only the standard error stream is left.
    Report(error);
  }
  if (const int signal = platform::StopRequest(); signal != 0) {
    std::fflush(stderr);
    platform::EndAsStopRequestWould(signal);
  }
  return 0;
}

}  // namespace velmora::ui
