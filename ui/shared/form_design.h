// The export dialog as designed, free of any toolkit, so that the Qt and
// the Win32 dialogs are built from one description: the window, every
// control with its place at 96 pixels per inch and its text, the two file
// dialogs, the message box captions and the application title. Texts are
// UTF-8; an "&" marks the mnemonic letter that follows it.
#pragma once

#include <iterator>
#include <string_view>

namespace velmora::ui::form {

inline constexpr char kApplicationTitle[] = "Export from Velmora GUI edition";

inline constexpr char kCaption[] = "Export from Velmora";
inline constexpr int kClientWidth = 351;
inline constexpr int kClientHeight = 232;
inline constexpr int kDesignDpi = 96;

// The form's font, and the height of its characters without internal leading.
inline constexpr char kFontFace[] = "ＭＳ Ｐゴシック";
inline constexpr int kFontPixels = 12;

inline constexpr int kGlyphPixels = 18;  // the OK and Cancel glyphs

enum class Kind { kLabel, kEdit, kButton };

// The edges of the window a control keeps its distance to when the window
// is made wider than designed (form_layout.h).
enum class Anchors { kLeftTop, kLeftTopRight, kTopRight, kRightBottom };

struct Control {
  const char* name;
  Kind kind;
  int left;
  int top;
  int width;
  int height;
  const char* text;
  Anchors anchors;
};

// In tab order, each label before the field its mnemonic names.
inline constexpr Control kControls[] = {
    {"Label1", Kind::kLabel, 8, 16, 327, 12, ".mbxからUNIX Mailbox形式でエクスポートファイルを出力します。",
     Anchors::kLeftTop},
    {"Label2", Kind::kLabel, 8, 32, 237, 12, ".idxが失われてしまったときの復旧に使います。", Anchors::kLeftTop},
    {"lblSrcFile", Kind::kLabel, 8, 64, 174, 12, "エクスポートする .mbx ファイル(&S):", Anchors::kLeftTop},
    {"edtSrcFile", Kind::kEdit, 12, 80, 261, 20, "", Anchors::kLeftTopRight},
    {"btnSrcFile", Kind::kButton, 284, 79, 57, 22, "参照(&B)", Anchors::kTopRight},
    {"lblDstFile", Kind::kLabel, 8, 120, 179, 12, "出力する Unix Mailbox ファイル(&D):", Anchors::kLeftTop},
    {"edtDstFile", Kind::kEdit, 12, 136, 261, 20, "", Anchors::kLeftTopRight},
    {"btnDstFile", Kind::kButton, 284, 135, 57, 22, "参照(&F)", Anchors::kTopRight},
    {"btnExec", Kind::kButton, 140, 198, 97, 25, "実行", Anchors::kRightBottom},
    {"btnCancel", Kind::kButton, 244, 198, 97, 25, "キャンセル", Anchors::kRightBottom},
};
inline constexpr int kControlCount = static_cast<int>(std::size(kControls));

// The control of that name, or nullptr.
constexpr const Control* Lookup(std::string_view name) {
  for (const Control& control : kControls) {
    if (name == control.name) return &control;
  }
  return nullptr;
}

// The same at compile time: a name that does not exist does not compile.
consteval const Control& Find(std::string_view name) { return *Lookup(name); }

struct FileDialogDesign {
  const char* title;
  // Alternating descriptions and patterns separated by "|".
  const char* filter;
  // The extension a typed name without one receives, without a dot or a
  // wildcard: a file dialog appends the setting as it stands.
  const char* default_suffix;
};

inline constexpr FileDialogDesign kOpenDialog = {
    "エクスポートするメールボックス", "Velmoraメールボックス (*.mbx)|*.mbx|すべてのファイル (*.*)|*.*", "mbx"};
inline constexpr FileDialogDesign kSaveDialog = {
    "出力するファイル", "UNIXメールボックス形式 (*.txt)|*.txt|すべてのファイル (*.*)|*.*", "txt"};

enum class MessageKind { kError, kInformation };

constexpr const char* CaptionFor(MessageKind kind) { return kind == MessageKind::kError ? "エラー" : "情報"; }

// The question after an export that left messages out: "確認" with the
// question icon, はい (the default, Enter) and いいえ.
inline constexpr char kQuestionCaption[] = "確認";
inline constexpr char kYes[] = "はい";
inline constexpr char kNo[] = "いいえ";

}  // namespace velmora::ui::form
