#pragma once
// Move-only owners of Win32 handles. Each kind of handle has a traits type
// that says which value is "no handle" and how the handle is closed. This
// header has the owner and the handles every part of the client meets; the
// traits of handles that one concern alone uses live with it (icons:
// core/base/win/icon_handle_win.h; CryptoAPI: core/client/proxy; Internet:
// downloader_web; GDI: balloon), all on this one owner.

#include <windows.h>

#include <utility>

namespace core {

template <class Traits>
class ScopedGenericHandle {
 public:
  using Handle = typename Traits::Handle;

  ScopedGenericHandle() = default;
  explicit ScopedGenericHandle(Handle handle) : handle_(Normalize(handle)) {}
  ~ScopedGenericHandle() { Close(); }

  ScopedGenericHandle(const ScopedGenericHandle&) = delete;
  ScopedGenericHandle& operator=(const ScopedGenericHandle&) = delete;
  ScopedGenericHandle(ScopedGenericHandle&& other) noexcept : handle_(other.Release()) {}
  ScopedGenericHandle& operator=(ScopedGenericHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  bool IsValid() const { return handle_ != Traits::NullHandle(); }
  explicit operator bool() const { return IsValid(); }
  Handle Get() const { return handle_; }

  void Reset(Handle handle = Traits::NullHandle()) {
    Close();
    handle_ = Normalize(handle);
  }

  Handle Release() {
    Handle handle = handle_;
    handle_ = Traits::NullHandle();
    return handle;
  }

 private:
  static Handle Normalize(Handle handle) {
    return Traits::IsValid(handle) ? handle : Traits::NullHandle();
  }
  void Close() {
    if (IsValid()) Traits::Close(handle_);
    handle_ = Traits::NullHandle();
  }

  Handle handle_ = Traits::NullHandle();
};

// Kernel objects: files, pipes, mutexes, events, processes, threads. Both
// null and INVALID_HANDLE_VALUE mean "no handle" (CreateFileW and
// CreateNamedPipeW return the latter).
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { ::CloseHandle(handle); }
};

// FindFirstFileW searches.
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle NullHandle() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
  static void Close(Handle handle) { ::FindClose(handle); }
};

// A kind of handle whose "no handle" is the value-initialised one (null, or 0
// for the integer handles) and that one call closes.
template <class HandleType, auto CloseFunction>
struct ValueHandleTraits {
  using Handle = HandleType;
  static Handle NullHandle() { return Handle(); }
  static bool IsValid(Handle handle) { return handle != Handle(); }
  static void Close(Handle handle) { CloseFunction(handle); }
};

// Memory from LocalAlloc (and the Win32 calls that allocate with it).
using LocalMemoryTraits = ValueHandleTraits<HLOCAL, &::LocalFree>;
// Open registry keys.
using RegKeyTraits = ValueHandleTraits<HKEY, &::RegCloseKey>;
// Libraries loaded with LoadLibraryW or LoadLibraryExW.
using ModuleHandleTraits = ValueHandleTraits<HMODULE, &::FreeLibrary>;

using ScopedHandle = ScopedGenericHandle<KernelHandleTraits>;
using ScopedFindHandle = ScopedGenericHandle<FindHandleTraits>;
using ScopedLocalMemory = ScopedGenericHandle<LocalMemoryTraits>;
using ScopedRegKey = ScopedGenericHandle<RegKeyTraits>;
using ScopedLibrary = ScopedGenericHandle<ModuleHandleTraits>;

}  // namespace core
