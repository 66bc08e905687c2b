// VORNAService: the Windows service "Nortavi PaveOnlineUpdateLI Client",
// which keeps VORNAUpdater.exe running with the service's rights. Started by
// hand instead of by the service manager it ends with exit code 1.
#include <windows.h>

#include "service/update_service_win.h"

using namespace service;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunUpdateService(instance); }
