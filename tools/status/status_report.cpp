#include "tools/status/status_report.h"

namespace status {

int ReportExitCode(const StatusReport& report) {
  switch (report.table.state) {
    case TableState::kRead:
      return kExitReported;
    case TableState::kMissing:
      return kExitNoTable;
    case TableState::kUnreadable:
      return kExitTableUnreadable;
  }
  return kExitReported;
}

}  // namespace status
