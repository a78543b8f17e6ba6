// One file per message (eml, Maildir): the writer that fills each file, and
// the destination that names it, makes it and puts it in place. Each file is
// made new (exclusively, without following a link or waiting on a FIFO that
// stands at its name) and takes its final name by a rename, so that nothing
// that stood at a name is ever written through.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "failure.h"
#include "file_stream.h"
#include "message_headers.h"
#include "message_writer.h"
#include "output_buffer.h"
#include "velmora/platform/file_system.h"

namespace velmora {

// Appends number in decimal, at least width digits (zeros in front), as
// the names of message files hold it; made by hand, since printf's
// machinery was a sixth of the work of a tiny message.
void AppendPaddedNumber(std::string* text, std::uint64_t number, int width);

// Opens the folder at path into *folder unless it is open already: a
// destination opens each of its folders when it first makes or moves a
// file there, so that a failure to open it is that call's failure.
platform::Error OpenFolderOnce(platform::FileSystem& files, const std::string& path,
                               std::unique_ptr<platform::Folder>* folder);
// As OpenFolderOnce, for the folder `name` inside the folder at path,
// reached from it without following a link (Folder::OpenSubfolder).
platform::Error OpenFolderInsideOnce(platform::FileSystem& files, const std::string& path, const char* name,
                                     std::unique_ptr<platform::Folder>* folder);

// Where the files of one export go.
class MessageFileDestination {
 public:
  virtual ~MessageFileDestination() = default;
  // Makes a new file for the next message at a path of its own (*path),
  // open for writing in *file; *message_path is the path a failure to
  // make, write or close it names (the one the message will have, where it
  // is made under a temporary name).
  virtual Status Create(std::unique_ptr<platform::File>* file, std::string* path, std::string* message_path) = 0;
  // Gives the file at path, written and closed, its place among the
  // messages; message_path is the one Create gave it. Called in the order of the
  // messages, on the thread that calls Create or on one other.
  virtual Status Place(const std::string& path, const std::string& message_path) = 0;
  // Gives the file at path, written and closed, of a message cut short
  // (reading it failed or was stopped) its place as Place does, but
  // replaces nothing with it: a file cut short never takes the place of
  // one that stood at its name before. Called as Place is.
  virtual Status PlaceCut(const std::string& path, const std::string& message_path) {
    return Place(path, message_path);
  }
  // Deals with the file at path, closed, after writing it failed; called
  // on either of those threads. What stood at its name stays.
  virtual void Abandon(const std::string& path, const std::string& message_path) = 0;
  // Removes the file at path, closed, that was made after one that failed:
  // it is no message of the export. Called on either of those threads.
  virtual void Discard(const std::string& path, const std::string& message_path) = 0;
  // The path of the file a message cut short left as it was (see
  // PlaceCut), where the destination keeps one; valid once every file is
  // finished.
  virtual std::string kept_path() const { return {}; }
  // Whether Place moves every file (a rename, about as much work as making
  // it): a finishing thread then leaves the writing of each file whole to
  // the writer, so that the two share the work about evenly.
  virtual bool MovesEveryFile() const { return false; }
  // The next Create is for the message that starts at this offset of the
  // mailbox (a destination that names its files after their messages).
  virtual void BeginFor(std::uint64_t /*mailbox_offset*/) {}
  // Once the export is over: the messages found already there, from an
  // earlier export, and so not placed again.
  virtual std::uint64_t already_there() const { return 0; }
};

// Ends the file at path that holds one message once its text is written,
// or once writing it failed (failure): unless failure is set, gives the
// file the message's date when it has one; closes it in every case; then
// places it in destination (PlaceCut for a message cut short), or abandons
// it after a failure. Returns the first failure, about message_path: the one
// given, kOutputWrite for the date, kOutputClose, or the destination's.
Status FinishMessageFile(MessageFileDestination& destination, std::unique_ptr<platform::File> file,
                         const std::string& path, const std::string& message_path, std::optional<std::int64_t> date,
                         bool cut_short, Failure failure);

// Where a writer may hand each file, with the last of its bytes, to be
// finished: written, dated, closed and placed in its destination.
class FileFinisher {
 public:
  virtual ~FileFinisher() = default;
  // The most bytes a file handed over may have left to write.
  virtual std::size_t largest_tail() const = 0;
  // Returns OK, or a failure to finish a file handed over before.
  // cut_short: the file holds a message cut short (PlaceCut).
  virtual Status HandOver(std::unique_ptr<platform::File> file, const std::string& path,
                          const std::string& message_path, std::string_view tail, std::optional<std::int64_t> date,
                          bool cut_short) = 0;
  // The failure to finish a file handed over, once there was one.
  virtual Status Failed() const = 0;
};

// Writes each message's text into its file as it is handed over (the lines
// as stored, or as an LfText in front has made them).
class MessageFileWriter final : public FinalWriter {
 public:
  // destination must outlive the writer.
  explicit MessageFileWriter(MessageFileDestination& destination);

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  // Dates the file with the message's date when it has one, closes it and
  // puts it in place.
  Status EndMessage(bool terminated) override;
  // The file of the message is placed without replacing anything.
  void NoteCutShort() override { cut_short_ = true; }
  char* Space(std::size_t* room) override;
  Status Commit(std::size_t n) override;

  // From the next message on, each file is handed to finisher (which must
  // outlive the writer's use of it) once its text is complete, instead of
  // being finished here; nullptr finishes them here again.
  void FinishOn(FileFinisher* finisher) { finisher_ = finisher; }

  // After a failed write: closes the file in progress and leaves it to the
  // destination's Abandon.
  void Abandon();

  std::uint64_t bytes_written() const { return sink_.bytes_written(); }

 private:
  MessageFileDestination& destination_;
  std::unique_ptr<platform::File> file_;  // open while a message is being written
  std::string path_;                      // of the file being written
  std::string message_path_;              // what its failures name
  FileSink sink_;
  OutputBuffer out_;
  HeaderCollector headers_;
  char* space_ = nullptr;   // what Space() last offered
  bool cut_short_ = false;  // the message being written
  FileFinisher* finisher_ = nullptr;
};

}  // namespace velmora
