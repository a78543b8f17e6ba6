// The output formats: the one list that the options, the help, the
// derived output names and the benchmark read (docs/formats.md).
#pragma once

#include <span>
#include <string_view>

namespace velmora {

// What the output looks like.
enum class Format {
  kClassic,  // one file: each message behind "From export", as stored (CR LF)
  kMboxrd,   // one file: the standard UNIX mailbox ("From SENDER DATE", LF, ">From " quoting)
  kEml,      // a folder: one file per message, 00001.eml, 00002.eml, ...
  kMaildir,  // a Maildir: each message delivered into cur/ as unread, LF
};

// Whether a format's output is one file or a folder of files.
enum class OutputKind { kFile, kFolder };

// A format as the front ends present it.
struct FormatInfo {
  const char* name;  // as --format takes it: "classic"
  Format format;
  OutputKind output;
  // What replaces the mailbox's extension in the output's name: ".txt";
  // "" for a folder (see DerivedOutputName).
  const char* extension;
};

// Every format, the default (classic) first.
std::span<const FormatInfo> Formats();

// The entry of a format, and the one a name picks (null for none).
const FormatInfo& InfoOf(Format format);
const FormatInfo* FindFormat(std::string_view name);

}  // namespace velmora
