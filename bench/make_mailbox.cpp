// Writes a realistic Velmora mailbox of a given size for the benchmark:
// messages with the usual headers, text bodies with dot-leading lines,
// base64 attachments, each message padded to its block, a free block now
// and then. Seeded, so every run measures the same bytes. Other shapes
// stress one part of the export each:
//   dotted     every line starts with a dot (lines of about 30 bytes)
//   one-line   a one-line message in every block (a million in 512 MiB)
//   long-lines one message of lines of 4 MiB
//
//   make_mailbox OUTPUT MIB [SEED [SHAPE]]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr std::size_t kBlock = 512;
constexpr const char* kWords[] = {"mail",  "rescue", "index", "lost",    "block", "export", "report", "meeting",
                                  "Tokyo", "figure", "total", "Tuesday", "the",   "and",    "of",     "to"};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  // A message whose every line begins with a dot, stuffed as stored.
  std::string DottedMessage(unsigned n) {
    std::string m = "Date: Tue, 3 Mar 2009 09:14:55 +0900\r\nSubject: dots " + std::to_string(n) + "\r\n\r\n";
    for (int line = 0; line < 2000; ++line) {
      std::string text = ".";
      while (text.size() < 26) text += std::string(kWords[Pick(0, 15)]) + " ";
      m += "." + text + "\r\n";
    }
    return Padded(m + ".\r\n");
  }

  // One header line and the end line, the rest of the block left over.
  std::string OneLineMessage() {
    return Padded(
        std::string(Pick(0, 1) ? "Date: Tue, 3 Mar 2009 09:14:55 +0900\r\n" : "Return-Path: <user@example.org>\r\n") +
        ".\r\n");
  }

  // The whole size as one message of 4 MiB lines of text.
  std::string LongLineMessage(std::size_t size) {
    std::string m = "Date: Tue, 3 Mar 2009 09:14:55 +0900\r\nSubject: long lines\r\n\r\n";
    constexpr std::size_t kLine = std::size_t{4} << 20;
    std::string line;
    while (line.size() < kLine - 2) line += std::string(kWords[Pick(0, 15)]) + " ";
    line.resize(kLine - 2);
    line += "\r\n";
    while (m.size() + kLine + 512 < size) m += line;
    return Padded(m + ".\r\n");
  }

  std::string Message(unsigned n) {
    std::string m;
    m += "Return-Path: <user" + std::to_string(n % 97) + "@example.org>\r\n";
    m += "Received: from mail.example.org by mx.example.net; Tue, 3 Mar 2009 09:15:02 +0900\r\n";
    m += "Received: from client by mail.example.org; Tue, 3 Mar 2009 09:15:00 +0900\r\n";
    m += "Date: Tue, 3 Mar 2009 09:14:55 +0900\r\n";
    m += "From: User <user" + std::to_string(n % 97) + "@example.org>\r\n";
    m += "To: Taro <taro@example.net>\r\n";
    m += "Subject: message " + std::to_string(n) + "\r\n";
    m += "Message-ID: <" + std::to_string(n) + "@example.org>\r\nMIME-Version: 1.0\r\n";
    const bool attachment = Pick(0, 9) < 3;
    if (attachment)
      m += "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n\r\n";
    else
      m += "Content-Type: text/plain\r\n\r\n";
    for (int line = Pick(5, 80); line > 0; --line) {
      std::string text = Pick(0, 20) == 0 ? "." : "";  // a dot-leading line, stuffed below
      for (int w = Pick(4, 12); w > 0; --w) text += std::string(kWords[Pick(0, 15)]) + (w > 1 ? " " : ".");
      m += (text[0] == '.' ? "." : "") + text + "\r\n";
    }
    if (attachment) {
      m += "--b\r\nContent-Transfer-Encoding: base64\r\n\r\n";
      static constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      for (int line = Pick(100, 20000); line > 0; --line) {
        for (int c = 0; c < 76; ++c) m += kBase64[Pick(0, 63)];
        m += "\r\n";
      }
      m += "--b--\r\n";
    }
    m += ".\r\n";
    m = Padded(m);
    if (Pick(0, 9) == 0) m += std::string(kBlock, '\0');  // a free block
    return m;
  }

 private:
  // The rest of the last block holds whatever was there before.
  std::string Padded(std::string m) {
    while (m.size() % kBlock != 0) m += static_cast<char>(Pick(32, 126));
    return m;
  }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::minstd_rand rng_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_mailbox OUTPUT MIB [SEED [mixed|dotted|one-line|long-lines]]\n");
    return 2;
  }
  const std::size_t target = std::strtoull(argv[2], nullptr, 10) << 20;
  Generator generator(argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string shape = argc > 4 ? argv[4] : "mixed";
  if (shape != "mixed" && shape != "dotted" && shape != "one-line" && shape != "long-lines") {
    std::fprintf(stderr, "make_mailbox: unknown shape %s\n", shape.c_str());
    return 2;
  }
  std::size_t written = 0;
  unsigned messages = 0;
  // One message of long lines fills the whole size.
  while (written < target && (shape != "long-lines" || messages == 0)) {
    const std::string m = shape == "dotted"       ? generator.DottedMessage(messages)
                          : shape == "one-line"   ? generator.OneLineMessage()
                          : shape == "long-lines" ? generator.LongLineMessage(target)
                                                  : generator.Message(messages);
    ++messages;
    if (std::fwrite(m.data(), 1, m.size(), out) != m.size()) {
      std::perror(argv[1]);
      return 1;
    }
    written += m.size();
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%s: %zu bytes, %u messages\n", argv[1], written, messages);
  return 0;
}
