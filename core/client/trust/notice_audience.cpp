#include "core/client/trust/notice_audience.h"

namespace core {

bool UserCanSeeWindows(const DesktopFacts& facts) {
  return !facts.runsAsSystem && facts.sessionId != 0 && facts.interactiveWindowStation;
}

}  // namespace core
