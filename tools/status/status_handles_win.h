#pragma once
// The handles of the service manager and of the Task Scheduler's COM
// interface, which only the status report opens: traits for the client's
// one handle owner (core/base/win/scoped_handle_win.h), and COM for the
// calling thread.

#include <windows.h>
#include <oleauto.h>

#include "core/base/win/scoped_handle_win.h"

namespace status {

// OpenSCManagerW and OpenServiceW handles.
using ServiceHandleTraits = core::ValueHandleTraits<SC_HANDLE, &::CloseServiceHandle>;
using ScopedServiceHandle = core::ScopedGenericHandle<ServiceHandleTraits>;

// An interface pointer, released once.
template <class Interface>
struct ComPointerTraits {
  using Handle = Interface*;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { handle->Release(); }
};
template <class Interface>
using ScopedComPointer = core::ScopedGenericHandle<ComPointerTraits<Interface>>;

// A string for COM calls.
using BstrTraits = core::ValueHandleTraits<BSTR, &::SysFreeString>;
using ScopedBstr = core::ScopedGenericHandle<BstrTraits>;

// COM for the calling thread while the object lives.
class CComApartment {
 public:
  CComApartment() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~CComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  CComApartment(const CComApartment&) = delete;
  CComApartment& operator=(const CComApartment&) = delete;

  // The code of the initialisation when COM cannot be used on this thread.
  HRESULT Failure() const {
    return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE ? S_OK : result_;
  }

 private:
  HRESULT result_;
};

}  // namespace status
