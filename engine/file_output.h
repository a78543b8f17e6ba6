// The output of a format that writes one file (classic, mboxrd): the file
// the user named, written through one buffer by the format's writer.
#pragma once

#include <memory>

#include "format_output.h"

namespace velmora {

class OutputBuffer;

// Makes the format's writer over the output's buffer.
using MakeFileWriter = std::unique_ptr<MessageWriter> (*)(OutputBuffer& out);

// Opens run's output file (OpenOutputFile) once its buffer and its writer
// are made; null with *failure set when it cannot be.
std::unique_ptr<FormatOutput> OpenFileOutput(const ExportRun& run, MakeFileWriter make_writer, Failure* failure);

}  // namespace velmora
