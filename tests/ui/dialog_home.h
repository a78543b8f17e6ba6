// A folder of a test program's own, where the file dialogs it opens start
// and keep to, so that what the machine's folders hold (thousands of files
// in / or in /tmp) never slows them: the current folder, the folder the
// file dialogs' settings (their last folder) are kept in, and the parent of
// the folders the tests make for them.
#pragma once

#include <QDir>
#include <QSettings>
#include <QString>
#include <filesystem>

#include "temp_dir.h"

namespace velmora::testing {

class DialogHome {
 public:
  DialogHome() : started_in_(QDir::currentPath()) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Path() + "/settings");
    QDir::setCurrent(Path());
  }
  ~DialogHome() { QDir::setCurrent(started_in_); }
  DialogHome(const DialogHome&) = delete;
  DialogHome& operator=(const DialogHome&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }
  QString Path() const { return QString::fromStdString(dir_.path().string()); }

 private:
  TempDir dir_;
  QString started_in_;
};

}  // namespace velmora::testing
