#pragma once
// The facts of core/client/trust/notice_audience.h for the running process.

#include "core/client/trust/notice_audience.h"

namespace core {

// Where the process runs. A fact that cannot be read counts as "nobody can
// see it": a notice that nobody closes is the worse mistake.
DesktopFacts CurrentDesktopFacts();

}  // namespace core
