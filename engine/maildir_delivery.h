// A Maildir: each message is written into tmp/ under a name of its own,
// then moved into cur/ as delivered and unread ("NAME:2,", or "NAME!2,"
// where file names cannot hold ":"), with its lines ending in LF and its
// modification time the message's date. Names are
//   SECONDS.M<MICROSECONDS>P<PID>Q<NUMBER>.<HOST>
// with the time of the run, and NUMBER the message's place in the mailbox,
// zero-padded so that names sort in mailbox order. Nothing is ever
// replaced: a name that is taken, in tmp/ or in cur/, makes the run take a
// later time and try again. docs/formats.md has the names' grammar.
//
// Given the mailbox, each name also carries the message's identity after
// its number, "V<OFFSET>H<DIGEST>" (the mailbox offset and a digest of the
// message's first stored bytes, both in hex), which survives a reader
// moving the file from new/ to cur/ and giving it flags: a message whose
// identity a file in cur/ or new/ already has, from an earlier export of
// the mailbox, is not delivered again.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "format_output.h"
#include "message_files.h"
#include "output_file.h"
#include "velmora/platform/paths.h"
#include "velmora/platform/system.h"

namespace velmora {

// Who delivers, and the clock the names take their time from.
struct MaildirDeliverer {
  std::function<platform::WallTime()> clock;
  std::uint64_t process_id = 0;
  std::string host;
};

class MaildirDelivery final : public MessageFileDestination {
 public:
  // The folder and its cur/ and tmp/ must exist. max_messages (the most the
  // mailbox can hold) sets the width of the numbers. files and protection must
  // outlive the delivery.
  // mailbox, when given, is read for the messages' identities (it must
  // outlive the delivery, and take reads at any offset from its thread).
  MaildirDelivery(platform::FileSystem& files, std::string folder, const Protection& protection,
                  MaildirDeliverer deliverer, std::uint64_t max_messages, platform::File* mailbox = nullptr);

  // A new file in tmp/.
  Status Create(std::uint64_t number, std::uint64_t mailbox_offset, std::unique_ptr<platform::File>* file,
                std::string* path, std::string* message_path) override;
  // Moves the file from tmp/ into cur/.
  Status Place(const std::string& path, const std::string& message_path) override;
  bool MovesEveryFile() const override { return true; }
  std::uint64_t already_there() const override { return placing_.already_there; }
  // Removes the file from tmp/.
  void Abandon(const std::string& path, const std::string& message_path) override;
  // As Abandon.
  void Discard(const std::string& path, const std::string& message_path) override { Abandon(path, message_path); }

  // Which bytes the file names of a system can hold.
  using NameRule = bool (*)(char);

  // What follows the unique part of a delivered, unread message's name:
  // ":2,", or "!2," where a file name cannot hold ":" (Windows).
  static std::string UnreadInfo(NameRule can_hold = platform::FileNameCanHold);

  // The host name as it stands in a name. The Maildir habit writes "/" as
  // "\057" and ":" as "\072", and so each control byte ("\012"); where a
  // file name cannot hold "\" (Windows), every byte a name cannot hold,
  // the control bytes, "/", ":", "!" and "%" are written "%" and two hex
  // digits instead ("%2F"). An empty host is "localhost".
  static std::string HostPart(const std::string& host, NameRule can_hold = platform::FileNameCanHold);

  // The identity a name carries, "V1a00H0123456789abcdef", or "" for none.
  static std::string_view IdentityIn(std::string_view name);

  // The unique part of a name, "1709597700.M000042P1234Q000007.host".
  static std::string UniqueName(const platform::WallTime& time, std::uint64_t process_id, const std::string& host,
                                std::uint64_t number, int width);

 private:
  // A time the names take theirs from, and the part of the unique names
  // before the message's number made of it, "1709597700.M000042P1234Q":
  // the same for every message of a run until a later time is taken.
  struct NameTime {
    platform::WallTime time;
    std::string stem;
  };
  static std::string Stem(const platform::WallTime& time, std::uint64_t process_id);
  // The time a name's stem stands for.
  static platform::WallTime TimeOf(std::string_view stem);
  // Appends what follows the stem in the unique name of message number.
  void AppendAfterStem(std::string* name, std::uint64_t number, std::string_view identity) const;
  // Moves *name_time after every time taken so far, for a name that was
  // taken; under later_.mutex.
  void TakeLaterTime(NameTime* name_time);
  // The identity of the message at offset, from the mailbox's bytes there,
  // into text.
  void MakeIdentity(std::uint64_t offset, char (&text)[48]);
  // Copies the mailbox's first bytes at offset (up to n, and up to an end
  // line in them) into bytes, from the piece of it last read where that
  // holds them; returns how many.
  std::size_t FirstBytes(std::uint64_t offset, char* bytes, std::size_t n);
  // The identities of the files in cur/ and new/, once.
  void ListDelivered();

  // Create runs on the threads that make the files, several at once
  // (Making is theirs, each member made safe for that); Place, Abandon and
  // Discard on one thread at a time, in the order of the messages
  // (Placing is theirs). Place reads the identities delivered before only
  // for files made after they were listed.
  struct Making {
    FolderOnce tmp_folder;  // open from the first file made there on
    NameTime time;          // under later_.mutex
    // The identities delivered before this export, listed by the first Create.
    std::once_flag listed;
    std::unordered_set<std::string> delivered;
  };
  // The piece of the mailbox read last for the identities: one read serves
  // the many small messages that start in it.
  struct MailboxPiece {
    std::mutex mutex;
    std::vector<char> bytes;  // from begin on
    std::uint64_t begin = 0;
    std::size_t size = 0;
    bool ends_mailbox = false;  // the read stopped at the end of the mailbox
  };
  struct Placing {
    FolderOnce cur_folder;  // open from the first file moved there on
    NameTime time;          // the latest stem of a name in cur/
    std::string tmp_name;   // of the message being moved
    std::string cur_name;
    std::uint64_t already_there = 0;
  };
  // Both stages', under its lock: the last time a name took.
  struct LaterTimes {
    std::mutex mutex;
    platform::WallTime latest;
  };

  // Set once made, read by every thread.
  platform::FileSystem& files_;
  const std::string folder_;
  const Protection& protection_;
  const MaildirDeliverer deliverer_;
  const std::string host_;  // as it may stand in a name
  const std::string info_;  // of a delivered, unread message
  const int width_;
  const std::string tmp_;  // the folders, joined once, each with the separator behind it
  const std::string cur_;
  platform::File* const mailbox_;
  LaterTimes later_;
  Making making_;
  MailboxPiece piece_;
  Placing placing_;
};

// The maildir format's output: run's output Maildir, made when missing,
// each message delivered into cur/ with LF line ends.
std::unique_ptr<FormatOutput> MakeMaildirOutput(const ExportRun& run);

}  // namespace velmora
