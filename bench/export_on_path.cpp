// The export with one code path forced, for the benchmark rows that
// measure a path other than the one the processor's best would pick.
//
//   export_on_path PATH FORMAT MAILBOX OUTPUT
//   PATH: portable, avx2, avx512; FORMAT: any that --format takes
#include <cstdio>
#include <cstring>

#include "code_path.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: export_on_path portable|avx2|avx512 FORMAT MAILBOX OUTPUT\n");
    return 2;
  }
  bool known = false;
  for (const velmora::CodePath path :
       {velmora::CodePath::kPortable, velmora::CodePath::kAvx2, velmora::CodePath::kAvx512}) {
    if (std::strcmp(argv[1], velmora::CodePathName(path)) != 0) continue;
    known = true;
    if (!velmora::ForceCodePath(path)) {
      std::fprintf(stderr, "export_on_path: this processor cannot run the %s path\n", argv[1]);
      return 1;
    }
  }
  if (!known) {
    std::fprintf(stderr, "export_on_path: unknown path %s\n", argv[1]);
    return 2;
  }
  const velmora::FormatInfo* format = velmora::FindFormat(argv[2]);
  if (format == nullptr) {
    std::fprintf(stderr, "export_on_path: unknown format %s\n", argv[2]);
    return 2;
  }
  velmora::ExportOptions options;
  options.format = format->format;
  const velmora::ExportResult result = velmora::Export(argv[3], argv[4], options);
  if (!result.ok()) std::fprintf(stderr, "export_on_path: %s\n", velmora::FailureLine(result).c_str());
  return result.status;
}
