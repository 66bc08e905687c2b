#include "downloader_web/operation_status_win.h"

#include <new>
#include <stdexcept>

#include "core/base/files/file_exception.h"
#include "downloader_web/download_session_win.h"
#include "downloader_web/downloader_web_messages_win.h"
#include "downloader_web/trust_error.h"

namespace downloader_web {

using namespace core;

namespace {

DownloadStatus FileExceptionStatus(CFileException::Cause cause) {
  switch (cause) {
    case CFileException::fileNotFound:
    case CFileException::badPath:
      return DL_BAD_FOLDER_PATH;
    case CFileException::accessDenied:
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
      return DL_FOLDER_ACCESS_DENIED;
    case CFileException::diskFull:
      return DL_DISK_FULL;
    default:
      return DL_UNKNOWN_ERROR;
  }
}

}  // namespace

DownloadStatus StatusFromCurrentException() {
  try {
    throw;
  } catch (const std::invalid_argument&) {
    return DL_INVALID_ARGUMENT;
  } catch (const std::bad_alloc&) {
    return DL_OUT_OF_MEMORY;
  } catch (const CFileException& error) {
    return FileExceptionStatus(error.GetCause());
  } catch (const CInternetException&) {
    return DL_DOWNLOAD_FAILED;
  } catch (const CDownloadStatusException& error) {
    return HttpDownloadStatus(error.status);
  } catch (const CTrustErrorException& error) {
    ReportUntrustedDownload(error);
    return DL_NOT_TRUSTED;
  } catch (const CUserAbortException&) {
    return DL_DOWNLOAD_INTERRUPTED;
  } catch (...) {
    return DL_UNKNOWN_ERROR;
  }
}

}  // namespace downloader_web
