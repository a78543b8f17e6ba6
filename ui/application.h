// The application shell: the toolkit's application object, the export
// dialog as main window, the event loop, and the error display for any
// failure that reaches the top.
#pragma once

#include <QApplication>
#include <exception>
#include <string>
#include <vector>

#include "background_export.h"
#include "form_design.h"
#include "silent_abort.h"

namespace velmora::ui {

using form::kApplicationTitle;

// Shows an error that reached the top level: the message box with the
// application title as caption, and the same line on the standard error
// stream (the only trace when no one is at the screen).
void ShowApplicationError(const std::exception& error);

// An application object that speaks the user's language in the toolkit's
// own texts, and whose event loop shows an error escaping from an event
// handler and goes on running.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Runs the program: arguments are the command line's, argument 0 being the
// program's path, taken before the toolkit has seen them; `run` is the
// export the dialog runs. Returns 0 always, but for a request to stop from
// outside (SIGTERM, SIGHUP, SIGINT): the dialog then ends in order (an
// export stops at the end of a message, its output closed, and says what
// the output holds on standard error), and the program by that signal.
// When the toolkit ends the program itself (the display lost: exit code
// 1), a running export is ended in order first, as for a signal.
int RunApplication(int& argc, char** argv, const std::vector<std::string>& arguments,
                   const ExportFunction& run = ExportWithProgress);

}  // namespace velmora::ui
