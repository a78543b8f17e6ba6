#include "random_mailbox.h"

#include <random>
#include <string_view>

namespace velmora::testing {
namespace {

class Maker {
 public:
  explicit Maker(std::uint32_t seed) : rng_(seed) {}

  std::string Mailbox() {
    std::string box;
    const int messages = Pick(0, 6);
    for (int m = 0; m < messages; ++m) {
      if (Chance(3))
        AlignTo(&box, 512);
      else
        box += Text(Pick(0, 700));
      Message(&box);
      if (Chance(3)) box += Text(Pick(0, 1200));  // filler or a free block
    }
    if (Chance(5) && !box.empty()) box.resize(Pick(0, static_cast<int>(box.size())));
    return box;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int one_in) { return Pick(1, one_in) == 1; }

  std::string Prefix() {
    static constexpr std::string_view kHeads[] = {"Received:", "Return-Path:", "Date:",  "Date",
                                                  "Receive:",  "Return-Path",  "X-Date:"};
    std::string head(kHeads[Pick(0, 6)]);
    for (char& c : head) {
      if (Chance(2)) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
    }
    return head;
  }

  // The headers of a returned or digested message, as a bounce or a
  // digest carries them in its body, some lines dot-stuffed.
  std::string Returned() {
    std::string part = Chance(2) ? "--- returned message ---\r\n" : "------- digest part -------\r\n";
    const int fields = Pick(1, 5);
    for (int f = 0; f < fields; ++f) part += Prefix() + " " + Text(Pick(0, 60)) + "\r\n";
    return part + "\r\n" + Text(Pick(0, 600)) + "\r\n";
  }

  std::string Text(int n) {
    static constexpr std::string_view kBytes{"abc .\r\n\0xyz:D.\n", 15};
    std::string text;
    for (int k = 0; k < n; ++k) text += kBytes[Pick(0, static_cast<int>(kBytes.size()) - 1)];
    return text;
  }

  void AlignTo(std::string* box, std::size_t unit) { box->resize((box->size() + unit - 1) / unit * unit, '\0'); }

  void Message(std::string* box) {
    *box += Prefix() + " header\r\n";
    const int lines = Pick(0, 12);
    for (int l = 0; l < lines; ++l) {
      switch (Pick(0, 11)) {
        case 0: *box += std::string(Pick(1018, 1030), 'L') + "\r\n"; break;
        case 1: box->append(".").append(Pick(1018, 1030), 'M').append(Chance(2) ? ".\r\n" : "\r\n"); break;
        case 2: *box += Chance(2) ? "..\r\n" : ".\n"; break;
        case 3: {  // a header-like line that starts exactly at a block boundary
          const std::size_t to_boundary = (512 - (box->size() + 2) % 512) % 512;
          *box += std::string(to_boundary, 'f') + "\r\n" + Prefix() + " inner\r\n";
          break;
        }
        case 4: *box += std::string(1023 - box->size() % 1023, 'g') + ".\r\n"; break;
        case 5: {  // a header-like text inside a line, exactly at a block boundary
          *box += "in a line ";
          *box += std::string((512 - box->size() % 512) % 512, 'm') + Prefix() + " mid-line\r\n";
          break;
        }
        case 6: *box += Returned(); break;
        default: *box += Text(Pick(0, 90)) + "\r\n"; break;
      }
    }
    if (!Chance(4)) *box += ".\r\n";
  }

  std::mt19937 rng_;
};

}  // namespace

std::string RandomMailbox(std::uint32_t seed) { return Maker(seed).Mailbox(); }

IntactMailbox RandomIntactMailbox(std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static constexpr std::string_view kPrefixes[] = {"Received: from a", "Return-Path: <a@b>", "Date: Tue"};
  static constexpr std::string_view kWords[] = {"mail ", "Date: ", "x", "Received: ", ":", "  ", "from "};
  IntactMailbox box;
  for (int m = pick(1, 12); m > 0; --m) {
    std::string stored(kPrefixes[pick(0, 2)]);
    stored += "\r\n";
    std::string text = stored;
    for (int l = pick(0, 30); l > 0; --l) {
      std::string line;
      for (int w = pick(0, 12); w > 0; --w) line += kWords[pick(0, 6)];
      if (pick(0, 5) == 0) line = std::string(kPrefixes[pick(0, 2)]) + " inside";  // a bounce's line
      if (pick(0, 8) == 0) line = "." + line;
      text += line + "\r\n";
      stored += (line.starts_with('.') ? "." : "") + line + "\r\n";
      if (pick(0, 40) == 0) {
        const std::string big(static_cast<std::size_t>(pick(1000, 1100)), 'L');
        text += big + "\r\n";
        stored += big + "\r\n";
      }
    }
    stored += ".\r\n";
    const std::size_t at = box.bytes.size();
    box.bytes += stored;
    box.stored.emplace_back(at, box.bytes.size());
    box.texts.push_back(std::move(text));
    box.bytes.resize((box.bytes.size() + 511) / 512 * 512, '\0');
    if (pick(0, 6) == 0) box.bytes.append(512, '\0');
  }
  return box;
}

std::string RandomBodiesMailbox(std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static constexpr std::string_view kLines[] = {"",         "\r",      ".",         "..",      "From x",  ">From y",
                                                ">>>From ", "From",    "Fro",       ">F",      ".From z", "..From w",
                                                ">.From v", "F",       ">",         "text",    ">From",   " From ",
                                                "FROM x",   "Fromage", ">> From x", "\rFrom ", ".\r",     "x"};
  static constexpr std::string_view kEmptyLines[] = {"\r\n", "\n", ".\n", "", "..\r\n"};
  std::string box;
  for (int m = pick(1, 8); m > 0; --m) {
    box += "Date: x\r\n";
    for (int h = pick(0, 4); h > 0; --h) box += pick(0, 3) == 0 ? ">From a header\r\n" : "Subject: s\r\n";
    box += kEmptyLines[pick(0, 4)];
    for (int l = pick(0, 40); l > 0; --l) {
      std::string line(kLines[pick(0, 23)]);
      if (pick(0, 30) == 0) line = std::string(static_cast<std::size_t>(pick(1, 1100)), '>') + "From ";
      if (pick(0, 20) == 0) line += std::string(static_cast<std::size_t>(pick(60, 1100)), 'y');
      if (line.starts_with('.') && pick(0, 3) != 0) line = "." + line;  // stuffed, mostly
      box += line + (pick(0, 5) == 0 ? "\n" : "\r\n");
    }
    if (pick(0, 6) != 0) box += ".\r\n";
    if (pick(0, 2) != 0) box.resize((box.size() + 511) / 512 * 512, '~');
  }
  return box;
}

}  // namespace velmora::testing
