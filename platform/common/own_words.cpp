#include "velmora/platform/own_words.h"

#include <atomic>

namespace velmora::platform {
namespace {

std::atomic<OwnWordsFunction> own_words{nullptr};

}  // namespace

std::string Words(OwnWords what, std::string_view detail) {
  if (const OwnWordsFunction words = own_words.load(); words != nullptr) return words(what, detail);
  return detail.empty() ? "error " + std::to_string(static_cast<int>(what)) : std::string(detail);
}

void SetOwnWords(OwnWordsFunction words) { own_words.store(words); }

}  // namespace velmora::platform
