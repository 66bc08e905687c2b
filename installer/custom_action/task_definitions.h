#pragma once
// The scheduled tasks the installer registers, as the Task Scheduler's XML.
// Pure text work, tested natively; registering them is task_scheduler_win.
//
//   download task  as SYSTEM, 5 minutes after start-up and daily at 12:00
//                  with a random delay of up to 4 hours: the web downloader,
//                  or the folder downloader with its base folder
//   monitor task   in the session of each logged-on user (the Users group),
//                  daily at 13:00 with a random delay of up to 2 hours: the
//                  monitor, for users who stay logged on for days

#include <string>

namespace installer {

// Which downloader the download task runs: the installer's property
// DOWNLOADER ("web", "folder", "none", in any letter case) with BASEFOLDER.
struct DownloaderChoice {
  enum class Kind { kWeb, kFolder, kNone };
  Kind kind = Kind::kWeb;
  std::wstring baseFolder;  // kFolder only
};

// False, with the reason for the installer's log, for an unknown choice, and
// for "folder" without a base folder or with one longer than the folder
// downloader accepts.
bool ParseDownloaderChoice(const std::wstring& downloader, const std::wstring& baseFolder,
                           DownloaderChoice& choice, std::wstring& error);

// The tasks' definitions; installFolder ends with or without a backslash.
// The download task is only for a choice other than kNone.
std::wstring DownloadTaskXml(const std::wstring& installFolder, const DownloaderChoice& choice);
std::wstring MonitorTaskXml(const std::wstring& installFolder);

}  // namespace installer
