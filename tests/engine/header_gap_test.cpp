// The empty line put in after a header section that runs straight into
// its text, as mboxrd, eml and maildir take each message.
#include "header_gap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "reference_model.h"

namespace velmora {
namespace {

// Collects the one message it is handed; with in_place, offers room.
class Text final : public FinalWriter {
 public:
  explicit Text(bool in_place = false) : in_place_(in_place) {}
  Status BeginMessage(std::uint64_t /*offset*/) override {
    text.clear();
    return {};
  }
  Status Append(const char* data, std::size_t n) override {
    text.append(data, n);
    return {};
  }
  Status EndMessage(bool /*terminated*/) override { return {}; }
  char* Space(std::size_t* room) override {
    *room = in_place_ ? kRoom : 0;
    if (!in_place_) return nullptr;
    // Anything past what the room may hold, or past a commit, shows.
    buffer_.assign(kRoom + kSlack, '#');
    return buffer_.data();
  }
  Status Commit(std::size_t n) override {
    EXPECT_LE(n, kRoom);
    text.append(buffer_.data(), n);
    return {};
  }
  static constexpr std::size_t kRoom = 2100;
  static constexpr std::size_t kSlack = 128;
  std::string text;

 private:
  bool in_place_;
  std::string buffer_;
};

struct Case {
  const char* name;
  std::string text;
  std::string expected;
};

const Case kCases[] = {
    {"an empty line ends the header", "Date: x\r\nSubject: y\r\n\r\nBody\r\n", "Date: x\r\nSubject: y\r\n\r\nBody\r\n"},
    {"text after the last field", "Date: x\r\nSubject: y\r\nBody\r\n", "Date: x\r\nSubject: y\r\n\r\nBody\r\n"},
    {"a continuation is no text", "Date: x\r\n\tmore\r\n y\r\nBody\r\n", "Date: x\r\n\tmore\r\n y\r\n\r\nBody\r\n"},
    {"blanks before the colon", "Date: x\r\nSubject  : y\r\nBody\r\n", "Date: x\r\nSubject  : y\r\n\r\nBody\r\n"},
    {"a line with a blank in its name", "Date: x\r\nNot a field: y\r\n", "Date: x\r\n\r\nNot a field: y\r\n"},
    {"a From line", "Date: x\r\nFrom a@b Tue\r\n", "Date: x\r\n\r\nFrom a@b Tue\r\n"},
    {"LF lines get an LF", "Date: x\nBody\n", "Date: x\n\nBody\n"},
    {"a last line without its end", "Date: x\r\nBody", "Date: x\r\n\r\nBody"},
    {"a name cut by the end", "Date: x\r\nSubj", "Date: x\r\n\r\nSubj"},
    {"only fields", "Date: x\r\nSubject: y\r\n", "Date: x\r\nSubject: y\r\n"},
    {"a lone CR at the end", "Date: x\r\n\r", "Date: x\r\n\r"},
    {"a CR before text", "Date: x\r\n\rBody\r\n", "Date: x\r\n\r\n\rBody\r\n"},
    {"text after an empty line stays", "Date: x\r\n\r\nBody\r\nNot: a field?\r\n",
     "Date: x\r\n\r\nBody\r\nNot: a field?\r\n"},
    {"a NUL", std::string("Date: x\r\n\0Body\r\n", 15), std::string("Date: x\r\n\r\n\0Body\r\n", 17)},
    {"a colon far out", "Date: x\r\n" + std::string(998, 'a') + ":\r\n",
     "Date: x\r\n\r\n" + std::string(998, 'a') + ":\r\n"},
    {"a colon just within", "Date: x\r\n" + std::string(997, 'a') + ":\r\n",
     "Date: x\r\n" + std::string(997, 'a') + ":\r\n"},
    {"a field line as long as a line may be", "Date: x\n" + std::string(997, 'a') + ":\nBody\n",
     "Date: x\n" + std::string(997, 'a') + ":\n\nBody\n"},
    {"a text line as long as a line may be", "Date: x\n" + std::string(998, 'a') + "\n",
     "Date: x\n\n" + std::string(998, 'a') + "\n"},
    {"the gap ends as the line before it", "Date: x\r\nSubject: y\nBody\r\n", "Date: x\r\nSubject: y\n\nBody\r\n"},
    {"and the line before it only", "Date: x\nSubject: y\r\nBody\n", "Date: x\nSubject: y\r\n\r\nBody\n"},
};

TEST(HeaderGap, PutsTheEmptyLineInWhereverTheTextIsCut) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(testing::ReferenceHeaderGap(c.text), c.expected);
    EXPECT_EQ(HeaderRunsIntoText(c.text), c.expected != c.text);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      Text text;
      HeaderGap gap(text);
      ASSERT_TRUE(gap.BeginMessage(0).ok());
      ASSERT_TRUE(gap.Append(c.text.data(), cut).ok());
      ASSERT_TRUE(gap.Append(c.text.data() + cut, c.text.size() - cut).ok());
      ASSERT_TRUE(gap.EndMessage(true).ok());
      ASSERT_EQ(text.text, c.expected) << "cut at " << cut;
      EXPECT_EQ(gap.added(), c.expected != c.text ? 1u : 0u);
    }
  }
}

// Hands text[from, to) on as the scan does: in place where the gap offers
// room enough, else through Append.
void HandOn(HeaderGap& gap, const std::string& text, std::size_t from, std::size_t to) {
  std::size_t room = 0;
  char* space = gap.Space(&room);
  if (space == nullptr || room < to - from) {
    ASSERT_TRUE(gap.Append(text.data() + from, to - from).ok());
    return;
  }
  // The scan may scribble past what it commits.
  std::fill_n(space, room, '~');
  std::copy(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to), space);
  ASSERT_TRUE(gap.Commit(to - from).ok());
}

TEST(HeaderGap, PutsTheEmptyLineInWhereverTheTextIsCutInPlace) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      Text room(true);
      HeaderGap gap(room);
      ASSERT_TRUE(gap.BeginMessage(0).ok());
      HandOn(gap, c.text, 0, cut);
      HandOn(gap, c.text, cut, c.text.size());
      ASSERT_TRUE(gap.EndMessage(true).ok());
      ASSERT_EQ(room.text, c.expected) << "cut at " << cut;
      EXPECT_EQ(gap.added(), c.expected != c.text ? 1u : 0u);
    }
  }
}

TEST(HeaderGap, OffersRoomForTheEmptyLineAndNoneWhileALineStartIsHeld) {
  Text inner(true);
  HeaderGap gap(inner);
  std::size_t room = 0;
  ASSERT_TRUE(gap.BeginMessage(0).ok());
  ASSERT_NE(gap.Space(&room), nullptr);
  EXPECT_EQ(room, Text::kRoom - 2);
  // "Subj" does not yet tell a field from text.
  const std::string start = "Date: x\r\nSubj";
  std::copy(start.begin(), start.end(), gap.Space(&room));
  ASSERT_TRUE(gap.Commit(start.size()).ok());
  EXPECT_EQ(inner.text, "Date: x\r\n");
  EXPECT_EQ(gap.Space(&room), nullptr);
  EXPECT_EQ(room, 0u);
  const std::string rest = "ect: y\r\n";
  ASSERT_TRUE(gap.Append(rest.data(), rest.size()).ok());
  EXPECT_NE(gap.Space(&room), nullptr);
  // Past the header section, the inner writer's room as it is.
  ASSERT_TRUE(gap.Append("\r\n", 2).ok());
  ASSERT_NE(gap.Space(&room), nullptr);
  EXPECT_EQ(room, Text::kRoom);
  EXPECT_EQ(inner.text, "Date: x\r\nSubject: y\r\n\r\n");
}

}  // namespace
}  // namespace velmora
