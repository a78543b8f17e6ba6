// One file per message (eml, Maildir): the writer that fills each file, and
// the destination that names it, makes it and puts it in place. Each file is
// made new (exclusively, without following a link or waiting on a FIFO that
// stands at its name) and takes its final name by a rename, so that nothing
// that stood at a name is ever written through.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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

// A folder a destination opens when it first makes or moves a file there,
// so that a failure to open it is that call's failure; any of the threads
// that make or place files may be the first.
class FolderOnce {
 public:
  // Opens the folder at path, or the folder `inside` within it reached
  // without following a link (Folder::OpenSubfolder), unless it is open.
  platform::Error Open(platform::FileSystem& files, const std::string& path, const char* inside = nullptr);
  // Valid once Open succeeded, on this thread or on one that handed over
  // a file made after it.
  platform::Folder& operator*() const { return *folder_; }
  platform::Folder* operator->() const { return folder_.get(); }

 private:
  std::mutex mutex_;
  std::atomic<bool> open_{false};  // folder_ is set
  std::unique_ptr<platform::Folder> folder_;
};

// Where the files of one export go.
class MessageFileDestination {
 public:
  virtual ~MessageFileDestination() = default;
  // Makes a new file for message number (from 1, in the order of the
  // mailbox), which starts at mailbox_offset, at a path of its own
  // (*path), open for writing in *file; *message_path is the path a
  // failure to make, write or close it names (the one the message will
  // have, where it is made under a temporary name). Called from several
  // threads at once, for different messages, in any order.
  virtual Status Create(std::uint64_t number, std::uint64_t mailbox_offset, std::unique_ptr<platform::File>* file,
                        std::string* path, std::string* message_path) = 0;
  // Gives the file at path, written and closed, its place among the
  // messages; message_path is the one Create gave it. Called in the order
  // of the messages, once the message before is placed, by one thread at
  // a time: the writer's, or the finishing threads'.
  virtual Status Place(const std::string& path, const std::string& message_path) = 0;
  // Gives the file at path, written and closed, of a message cut short
  // (reading it failed or was stopped) its place as Place does, but
  // replaces nothing with it: a file cut short never takes the place of
  // one that stood at its name before. Called as Place is.
  virtual Status PlaceCut(const std::string& path, const std::string& message_path) {
    return Place(path, message_path);
  }
  // Deals with the file at path, closed, after writing it failed; called
  // as Place is. What stood at its name stays.
  virtual void Abandon(const std::string& path, const std::string& message_path) = 0;
  // Removes the file at path, closed, that was made after one that failed:
  // it is no message of the export. Called as Place is.
  virtual void Discard(const std::string& path, const std::string& message_path) = 0;
  // The path of the file a message cut short left as it was (see
  // PlaceCut), where the destination keeps one; valid once every file is
  // finished.
  virtual std::string kept_path() const { return {}; }
  // Whether Place moves every file (a rename, about as much work as making
  // it): a single finishing thread then leaves the writing of each file
  // whole to the writer, so that the two share the work about evenly.
  virtual bool MovesEveryFile() const { return false; }
  // Once the export is over: the messages found already there, from an
  // earlier export, and so not placed again.
  virtual std::uint64_t already_there() const { return 0; }
};

// Ends the file that holds one message once its text is written, or once
// writing it failed (failure): unless failure is set, gives the file the
// message's date when it has one; closes it in every case. Returns the
// first failure, about message_path: the one given, kOutputWrite for the
// date, or kOutputClose.
Failure CloseMessageFile(std::unique_ptr<platform::File> file, const std::string& message_path,
                         std::optional<std::int64_t> date, Failure failure);
// Then places the closed file at path in destination (PlaceCut for a
// message cut short), or abandons it after a failure; returns that
// failure, or the destination's. A file of `size` bytes that the
// destination drops, its message being there already (already_there()),
// adds them to *dropped: they were written, but the output holds none.
Status PlaceMessageFile(MessageFileDestination& destination, const std::string& path, const std::string& message_path,
                        bool cut_short, Failure failure, std::uint64_t size, std::uint64_t* dropped);

// Where a writer may hand each file, with the last of its bytes, to be
// finished: written, dated, closed and placed in its destination; or each
// message's whole text, for its file to be made there too.
class FileFinisher {
 public:
  virtual ~FileFinisher() = default;
  // The most bytes a file handed over may have left to write.
  virtual std::size_t largest_tail() const = 0;
  // The most bytes of a message handed over whole, with no file: the
  // finisher makes its file (Create). 0 while it makes none.
  virtual std::size_t largest_whole() const { return 0; }
  // Returns OK, or a failure to finish a file handed over before. file is
  // message number's (from 1), open at path, or null with path and
  // message_path empty where tail is the whole text (largest_whole());
  // size is the whole text's. cut_short: the file holds a message cut
  // short (PlaceCut).
  virtual Status HandOver(std::uint64_t number, std::uint64_t mailbox_offset, std::unique_ptr<platform::File> file,
                          const std::string& path, const std::string& message_path, std::string_view tail,
                          std::uint64_t size, std::optional<std::int64_t> date, bool cut_short) = 0;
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
  // Of those, the bytes of files placed here that the destination dropped,
  // their messages being there already.
  std::uint64_t bytes_dropped() const { return bytes_dropped_; }

 private:
  // Makes the message's file here, unless it is made.
  Status MakeFile();

  MessageFileDestination& destination_;
  std::uint64_t number_ = 0;              // of the message being written, from 1
  std::uint64_t offset_ = 0;              // where it starts in the mailbox
  std::uint64_t begun_at_ = 0;            // the bytes written before it
  std::size_t largest_whole_ = 0;         // its text handed over whole up to this size, with no file
  std::unique_ptr<platform::File> file_;  // open while a message is being written, once made
  std::string path_;                      // of the file being written
  std::string message_path_;              // what its failures name
  FileSink sink_;
  std::uint64_t bytes_dropped_ = 0;
  OutputBuffer out_;
  HeaderCollector headers_;
  char* space_ = nullptr;   // what Space() last offered
  bool cut_short_ = false;  // the message being written
  FileFinisher* finisher_ = nullptr;
};

}  // namespace velmora
