#pragma once
// Owners for COM: interface pointers (released), strings (BSTR, freed), and
// the apartment of the calling thread.

#include <windows.h>
#include <oleauto.h>

#include "core/base/win/scoped_handle_win.h"

namespace core {

// An interface pointer, released once.
template <class Interface>
struct ComPointerTraits {
  using Handle = Interface*;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { handle->Release(); }
};

template <class Interface>
using ScopedComPointer = ScopedGenericHandle<ComPointerTraits<Interface>>;

// A string for COM calls.
using BstrTraits = ValueHandleTraits<BSTR, &::SysFreeString>;
using ScopedBstr = ScopedGenericHandle<BstrTraits>;

inline ScopedBstr MakeBstr(const wchar_t* text) { return ScopedBstr(::SysAllocString(text)); }

// COM for the calling thread while the object lives (a thread that already
// has it keeps it as it is).
class CComApartment {
 public:
  CComApartment() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~CComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  CComApartment(const CComApartment&) = delete;
  CComApartment& operator=(const CComApartment&) = delete;

  // The initialisation's code when COM cannot be used on this thread at
  // all, S_OK otherwise.
  HRESULT Failure() const {
    return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE ? S_OK : result_;
  }

 private:
  HRESULT result_;
};

}  // namespace core
