// The hot loops of the engine come in a portable form, which every build
// has, and in vector forms for processors that offer AVX2 or AVX-512BW.
// The widest one the processor offers is chosen once, at the first use;
// tests, the fuzz target and the benchmark force each in turn, so that
// every form is checked against the same expectations.
#pragma once

// The vector forms are built with GCC target attributes, so that the rest of
// the build keeps the baseline instruction set (the Windows edition too).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELMORA_X86_VECTORS 1
#endif

namespace velmora {

enum class CodePath { kPortable, kAvx2, kAvx512 };

// True when this build has the path and the processor can run it.
bool CodePathAvailable(CodePath path);

// The path the engine uses now.
CodePath ActiveCodePath();

// Uses `path` from now on. Returns false, changing nothing, when it is not
// available. Not meant to be called while an export runs.
bool ForceCodePath(CodePath path);

// Back to the widest path available.
void UseBestCodePath();

// "portable", "avx2", "avx512".
const char* CodePathName(CodePath path);

}  // namespace velmora
