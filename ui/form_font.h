// The form's font, which the dialog and its message boxes share: the face
// the form was designed in, with stand-ins where that face is missing.
#pragma once

#include <QFont>

namespace velmora::ui {

QFont FormFont();

}  // namespace velmora::ui
