// The output of a format that writes one file (classic, mboxrd): the file
// the user named, written through one buffer by the format's writer.
#pragma once

#include <memory>

#include "format_output.h"

namespace velmora {

class OutputBuffer;

// Makes the format's writer over the output's buffer.
using MakeFileWriter = std::unique_ptr<MessageWriter> (*)(OutputBuffer& out);

// run's output file (opened by OpenOutputFile), with its buffer and the
// writer make_writer makes over it.
std::unique_ptr<FormatOutput> MakeFileOutput(const ExportRun& run, MakeFileWriter make_writer);

}  // namespace velmora
