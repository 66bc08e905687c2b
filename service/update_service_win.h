#pragma once
// VORNAService: a Windows service whose only job is to keep the updater
// running with the service's rights. It starts VORNAUpdater.exe from its own
// folder when the service starts and again at every user logon; it never
// watches, stops or talks to the updater (a superfluous updater ends by
// itself, as one updater runs on the machine at a time).

#include <windows.h>

#include "core/client/program/client_programs.h"

namespace service {


// How long a stop may take, as the service manager is told.
inline constexpr DWORD kStopWaitHintMs = 5000;

using SetServiceStatusFunction = BOOL(WINAPI*)(SERVICE_STATUS_HANDLE, LPSERVICE_STATUS);

// What the service manager's dispatcher thread (the control handler) and
// the service's main thread share. One per process.
struct CServiceState {
  HINSTANCE module = nullptr;  // the program, whose folder holds the updater
  SERVICE_STATUS_HANDLE statusHandle = nullptr;
  SERVICE_STATUS status = {};
  HANDLE logonEvent = nullptr;  // auto-reset: one more updater start
  HANDLE stopEvent = nullptr;   // manual-reset: the service stops
  // Tells the service manager the status; tests record the reports instead.
  SetServiceStatusFunction setServiceStatus = ::SetServiceStatus;
};

CServiceState& ServiceState();

// The program: the dispatcher with one entry, this service. Exit code 0
// when the dispatcher ran, 1 when it could not start (the program was not
// started by the service manager).
int RunUpdateService(HINSTANCE module);

// Registers the control handler, reports start pending, creates the events,
// reports running, starts the updater and then once more at every logon
// until the service stops; reports stopped.
void WINAPI ServiceMain(DWORD argumentCount, LPWSTR* arguments);

// Stop: reports stop pending (5 s) and sets the stop event. Interrogate:
// reports the status as it is. A logon session change: sets the logon
// event; other session changes and controls: nothing. Always 0.
DWORD WINAPI ServiceControlHandler(DWORD control, DWORD eventType, LPVOID eventData, LPVOID context);

// Starts VORNAUpdater.exe from the program's folder, hidden, and forgets
// it. Nothing happens when it is missing or does not start.
void StartUpdater();

}  // namespace service
