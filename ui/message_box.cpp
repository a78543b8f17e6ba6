#include "message_box.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "form_font.h"

namespace velmora::ui {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

// The box wraps its text once it would grow past a width of its own choice
// (half the screen, at most 500 pixels), and it wraps Japanese between any
// two characters, inside a word too. So the text gets its whole width while
// that fits on the screen.
void KeepOnOneLine(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) return;
  int text_width = 0;
  for (const QString& line : label->text().split(QLatin1Char('\n'))) {
    text_width = std::max(text_width, label->fontMetrics().horizontalAdvance(line) + 2);  // + rounding of the layout
  }
  const int room = box.screen()->availableGeometry().width() * 3 / 4;
  label->setMinimumWidth(std::min(text_width, room));
}

// A box with a parent is centred over it; one without, on the screen.
void Run(QWidget* parent, const QString& caption, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
  box.setFont(FormFont());
  KeepOnOneLine(box);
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

void ShowMessage(QWidget* window, MessageKind kind, const QString& text) {
  Run(window, QString::fromUtf8(form::CaptionFor(kind)),
      kind == MessageKind::kError ? QMessageBox::Critical : QMessageBox::Information, text);
}

bool AskYesNo(QWidget* window, const QString& text) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(form::kQuestionCaption), text, QMessageBox::NoButton,
                  window);
  box.setFont(FormFont());
  KeepOnOneLine(box);
  QPushButton* yes = box.addButton(QString::fromUtf8(form::kYes), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QString::fromUtf8(form::kNo), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  if (Hook()) {
    Hook()(box);
  } else {
    box.exec();
  }
  return box.clickedButton() == yes;
}

void ShowErrorBox(const QString& caption, const QString& text) { Run(nullptr, caption, QMessageBox::Critical, text); }

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace velmora::ui
