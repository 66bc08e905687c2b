#include "monitor_reboot/monitor_reboot_messages_win.h"

#include "core/base/win/resource_string_win.h"
#include "monitor_reboot/monitor_reboot_ids.h"

namespace monitor_reboot {

using namespace core;

std::wstring RestartTip() { return LoadResourceString(IDS_RESTART_TIP); }

}  // namespace monitor_reboot
