#include "mailbox_format.h"

#include <string_view>

#include "velmora/platform/ascii.h"

namespace velmora {
namespace {

constexpr std::string_view kPrefixes[] = {"Received:", "Return-Path:", "Date:"};

}  // namespace

bool BeginsWithMessageStartPrefix(const char* text, std::size_t n) {
  for (std::string_view prefix : kPrefixes) {
    if (platform::StartsWithIgnoringAsciiCase(std::string_view(text, n), prefix)) return true;
  }
  return false;
}

}  // namespace velmora
