#pragma once
// The files behind COutputLog: the cross-process lock around one
// read-modify-write cycle, and the log file itself, rewritten in place.
//
// Users write the logs too (the monitor runs as the user), but may not
// create, delete or rename anything in the data folder: the three logs are
// made in advance with a list that lets users write their data only
// (core/client/security/client_security_win.h), and every program rewrites a log in the
// same file. A crash in the middle of a rewrite can leave a torn log; a
// full disk costs the new line, never the old ones.

#include <windows.h>

#include <string>
#include <vector>

#include "core/base/win/object_trust.h"
#include "core/base/win/scoped_handle_win.h"

namespace core {

// Serialises the read-modify-write cycles of all client programs on one log
// file, so that two programs writing at once lose no line. Everyone may wait
// on it: the updater runs under the service's account, the monitor as the
// user. When the lock cannot be had within a few seconds (a holder hangs)
// the cycle goes on without it.
class CLogFileLock {
 public:
  explicit CLogFileLock(const std::wstring& logFileName);
  ~CLogFileLock();
  CLogFileLock(const CLogFileLock&) = delete;
  CLogFileLock& operator=(const CLogFileLock&) = delete;

 private:
  ScopedHandle mutex_;
  bool held_ = false;
};

// One log file, open for one read-modify-write cycle.
class CLogFile {
 public:
  // Opens the log for reading and writing, alone (a moment's hold by another
  // program is waited for, about a second). A missing log is created, with
  // the logs' list, where the folder lets this account create files. A link
  // is never followed, and a file with more than one name is not opened: a
  // program running as SYSTEM would write another file through it.
  explicit CLogFile(const std::wstring& path);
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  bool IsOpen() const { return file_.IsValid(); }

  // The file's first kMaxLogLines lines (code page 932), without their ends.
  // False when the file cannot be read: then it must not be rewritten.
  bool ReadLines(std::vector<std::wstring>& lines);

  // Makes the lines, each ended by CR LF, the file's whole content. The file
  // first grows to its new size, so that a full disk fails before any old
  // byte is overwritten; then it is written from its start and cut at its
  // new end.
  bool Rewrite(const std::vector<std::wstring>& lines);

 private:
  ScopedHandle file_;
};

// Reads a log's first kMaxLogLines lines (the newest; code page 932,
// without their ends) only to show them: the file is opened for reading
// alone, sharing everything, without the log lock, and nothing is created.
// A link is never followed. kNone when read; otherwise kMissing, kLink (a
// link in its place), kManyLinks (a file with more than one name),
// kWrongType (a folder) or kUnreadable, and no lines.
TrustProblem ReadLogLinesToShow(const std::wstring& path, std::vector<std::wstring>& lines);

}  // namespace core
