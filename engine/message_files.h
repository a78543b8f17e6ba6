// One file per message (eml, Maildir): the writer that fills each file, and
// the destination that names it, makes it and puts it in place. Each file is
// made new (exclusively, without following a link or waiting on a FIFO that
// stands at its name) and takes its final name by a rename, so that nothing
// that stood at a name is ever written through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "failure.h"
#include "file_stream.h"
#include "lf_lines.h"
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

// Where the files of one export go.
class MessageFileDestination {
 public:
  virtual ~MessageFileDestination() = default;
  // Makes a new file for the next message under a name of its own (*path),
  // open for writing in *file; *name is the name a failure to make, write
  // or close it names (the one the message will have, where it is made
  // under a temporary one).
  virtual Status Create(std::unique_ptr<platform::File>* file, std::string* path, std::string* name) = 0;
  // Gives the file at path, written and closed, its place among the
  // messages.
  virtual Status Place(const std::string& path) = 0;
  // Deals with the file at path, closed, after writing it failed.
  virtual void Abandon(const std::string& path) = 0;
};

// How the lines of a message stand in its file.
enum class LineForm {
  kAsStored,  // as the classic format writes them (CR LF)
  kLf,        // CR LF as LF
};

class MessageFileWriter final : public MessageWriter {
 public:
  // destination must outlive the writer.
  MessageFileWriter(MessageFileDestination& destination, LineForm form);

  Status BeginMessage(std::uint64_t mailbox_offset) override;
  Status Append(const char* data, std::size_t n) override;
  // Dates the file with the message's date when it has one, closes it and
  // puts it in place.
  Status EndMessage(bool terminated) override;
  char* Space(std::size_t* room) override;
  Status Commit(std::size_t n) override;

  // After a failed write: closes the file in progress and leaves it to the
  // destination's Abandon.
  void Abandon();

  std::uint64_t bytes_written() const { return sink_.bytes_written(); }

 private:
  MessageFileDestination& destination_;
  const LineForm form_;
  std::unique_ptr<platform::File> file_;  // open while a message is being written
  std::string path_;                      // of the file being written
  std::string name_;                      // what its failures name
  FileSink sink_;
  OutputBuffer out_;
  LfLines lf_;
  HeaderCollector headers_;
  char* space_ = nullptr;  // what Space() last offered
};

}  // namespace velmora
