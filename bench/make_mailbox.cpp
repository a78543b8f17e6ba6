// Writes a realistic Velmora mailbox of a given size for the benchmark:
// messages with the usual headers, text bodies with dot-leading lines,
// base64 attachments, each message padded to its block, a free block now
// and then. Seeded, so every run measures the same bytes. Other shapes
// stress one part of the export each:
//   dotted     every line starts with a dot (lines of about 30 bytes)
//   one-line   a one-line message in every block (a million in 512 MiB)
//   long-lines one message of lines of 4 MiB
//   storm      messages of about 200 bytes stored back to back, off the
//              block grid but for the first (5.4 million in 1 GiB)
//   realistic  short messages in English and Japanese (ISO-2022-JP and
//              UTF-8), quoted replies, dot-leading lines, now and then an
//              attachment, each padded to its block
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

  // A short message of its own, not padded: the next begins right after
  // its end line.
  std::string StormMessage(unsigned n) {
    static constexpr const char* kFirst[] = {"Date: Tue, 3 Mar 2009 09:14:55 +0900\r\n",
                                             "Received: from mail.example.org; Tue, 3 Mar 2009 09:15:02 +0900\r\n",
                                             "Return-Path: <user@example.org>\r\n"};
    std::string m = kFirst[Pick(0, 2)];
    m += "From: User <user" + std::to_string(n % 97) + "@example.org>\r\n";
    m += "Subject: storm " + std::to_string(n) + "\r\n\r\n";
    const std::size_t size = static_cast<std::size_t>(Pick(140, 220));
    while (m.size() + 3 < size) {
      std::string text = Pick(0, 9) == 0 ? ".." : "";  // a dot-leading line, stuffed
      for (int w = Pick(3, 9); w > 0; --w) text += std::string(kWords[Pick(0, 15)]) + (w > 1 ? " " : "");
      m += text + "\r\n";
    }
    return m + ".\r\n";
  }

  // Mail as people write it: mostly a few lines, in English or Japanese,
  // a reply quoting the message before, a line now and then that begins
  // with a dot or with "From ", and one message in five with an
  // attachment of 2 to 150 KiB.
  std::string RealisticMessage(unsigned n) {
    const int language = Pick(0, 2);  // English, ISO-2022-JP, UTF-8
    std::string m;
    m += "Return-Path: <user" + std::to_string(n % 97) + "@example.org>\r\n";
    m += "Received: from mail.example.org (mail.example.org [192.0.2.7])\r\n\tby mx.example.net with ESMTP id " +
         std::to_string(n) + "; Tue, 3 Mar 2009 09:15:02 +0900\r\n";
    m += "Date: " + std::string(kDays[Pick(0, 6)]) + ", " + std::to_string(Pick(1, 28)) + " Mar 2009 " +
         std::to_string(Pick(10, 23)) + ":14:55 +0900\r\n";
    if (language == 0) {
      m += "From: User " + std::to_string(n % 97) + " <user" + std::to_string(n % 97) + "@example.org>\r\n";
      m += "Subject: Re: " + Words(Pick(2, 7)) + "\r\n";
    } else {
      m += "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada" + std::to_string(n % 97) + "@example.jp>\r\n";
      m += "Subject: =?ISO-2022-JP?B?GyRCMnE1RCROMEZGYhsoQg==?= " + std::to_string(n) + "\r\n";
    }
    m += "To: Taro <taro@example.net>\r\nMessage-ID: <" + std::to_string(n) + ".mail@example.org>\r\n";
    m += "MIME-Version: 1.0\r\n";
    const bool attachment = Pick(0, 4) == 0;
    const char* charset = language == 0 ? "us-ascii" : language == 1 ? "ISO-2022-JP" : "UTF-8";
    const std::string text_type = std::string("Content-Type: text/plain; charset=") + charset + "\r\n" +
                                  "Content-Transfer-Encoding: " + (language == 2 ? "8bit" : "7bit") + "\r\n";
    if (attachment) {
      m += "Content-Type: multipart/mixed; boundary=\"=_b" + std::to_string(n) + "\"\r\n\r\n";
      m += "--=_b" + std::to_string(n) + "\r\n" + text_type + "\r\n";
    } else {
      m += text_type + "\r\n";
    }
    for (int line = Pick(2, 30); line > 0; --line) {
      std::string text;
      if (Pick(0, 30) == 0) text = ".";  // a dot-leading line, stuffed below
      if (Pick(0, 200) == 0) text = "From ";
      text += language == 0 ? Words(Pick(4, 12)) : language == 1 ? Jis(Pick(8, 30)) : Utf8(Pick(8, 30));
      m += (text[0] == '.' ? "." : "") + text + "\r\n";
    }
    if (Pick(0, 2) == 0) {  // a reply, quoting
      m += "\r\n" + Words(4) + " wrote:\r\n";
      for (int line = Pick(2, 20); line > 0; --line) m += "> " + Words(Pick(3, 10)) + "\r\n";
    }
    if (attachment) {
      m += "--=_b" + std::to_string(n) + "\r\nContent-Type: application/octet-stream; name=\"file" + std::to_string(n) +
           ".pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
      static constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      // 2 to 150 KiB, the small ones more often.
      const int lines = 30 << Pick(0, 6);
      for (int line = Pick(lines / 2, lines); line > 0; --line) {
        for (int c = 0; c < 76; ++c) m += kBase64[Pick(0, 63)];
        m += "\r\n";
      }
      m += "--=_b" + std::to_string(n) + "--\r\n";
    }
    m += ".\r\n";
    m = Padded(m);
    if (Pick(0, 19) == 0) m += std::string(kBlock, '\0');  // a free block
    return m;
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
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

  std::string Words(int count) {
    std::string text;
    for (int w = count; w > 0; --w) text += std::string(kWords[Pick(0, 15)]) + (w > 1 ? " " : ".");
    return text;
  }

  // Hiragana and kanji of JIS X 0208, between the escapes of ISO-2022-JP.
  std::string Jis(int count) {
    std::string text = "\x1b$B";
    for (int c = 0; c < count; ++c) {
      const bool kana = Pick(0, 2) != 0;
      text += static_cast<char>(kana ? 0x24 : Pick(0x30, 0x4f));
      text += static_cast<char>(kana ? Pick(0x21, 0x73) : Pick(0x21, 0x7e));
    }
    return text + "\x1b(B";
  }

  // Hiragana and kanji as UTF-8 (three bytes each).
  std::string Utf8(int count) {
    std::string text;
    for (int c = 0; c < count; ++c) {
      const int code = Pick(0, 2) != 0 ? Pick(0x3041, 0x3093) : Pick(0x4e00, 0x9fa0);
      text += static_cast<char>(0xe0 | (code >> 12));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      text += static_cast<char>(0x80 | (code & 0x3f));
    }
    return text;
  }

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
    std::fprintf(stderr, "usage: make_mailbox OUTPUT MIB [SEED [mixed|dotted|one-line|long-lines|storm|realistic]]\n");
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
  if (shape != "mixed" && shape != "dotted" && shape != "one-line" && shape != "long-lines" && shape != "storm" &&
      shape != "realistic") {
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
                          : shape == "storm"      ? generator.StormMessage(messages)
                          : shape == "realistic"  ? generator.RealisticMessage(messages)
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
