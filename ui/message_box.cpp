#include "message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace velmora::ui {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

void Run(const QString& caption, QMessageBox::Icon icon, const QString& text) {
  // No parent: a parentless dialog is centred on the screen.
  QMessageBox box(icon, caption, text, QMessageBox::NoButton);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  if (Hook()) {
    Hook()(box);
    return;
  }
  box.exec();
}

}  // namespace

void ShowMessage(MessageKind kind, const QString& text) {
  Run(QString::fromUtf8(form::CaptionFor(kind)),
      kind == MessageKind::kError ? QMessageBox::Critical : QMessageBox::Information, text);
}

void ShowErrorBox(const QString& caption, const QString& text) { Run(caption, QMessageBox::Critical, text); }

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace velmora::ui
