#pragma once
// Move-only owners of Win32 handles. Each kind of handle has a traits type
// that says which value is "no handle" and how the handle is closed.

#include <windows.h>
#include <wincrypt.h>
#include <wininet.h>

#include <utility>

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

// Memory from LocalAlloc (and the Win32 calls that allocate with it).
struct LocalMemoryTraits {
  using Handle = HLOCAL;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::LocalFree(handle); }
};

// Open registry keys.
struct RegKeyTraits {
  using Handle = HKEY;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::RegCloseKey(handle); }
};

// Libraries loaded with LoadLibraryW or LoadLibraryExW.
struct ModuleHandleTraits {
  using Handle = HMODULE;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::FreeLibrary(handle); }
};

// Service control manager and service handles (OpenSCManagerW,
// OpenServiceW). The status handle of a running service is not one of them:
// it is never closed.
struct ServiceHandleTraits {
  using Handle = SC_HANDLE;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::CloseServiceHandle(handle); }
};

// Icons that were created or loaded with LR_DEFAULTSIZE or a size (not the
// shared icons of LoadIconW, which must not be destroyed).
struct IconHandleTraits {
  using Handle = HICON;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::DestroyIcon(handle); }
};

// Fonts, brushes, pens, bitmaps and regions.
template <class GdiObject>
struct GdiObjectTraits {
  using Handle = GdiObject;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::DeleteObject(handle); }
};

// Device contexts of CreateCompatibleDC.
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::DeleteDC(handle); }
};

// CryptoAPI contexts, keys and hashes. The three are the same integer type,
// so each has its own traits.
struct CryptProviderTraits {
  using Handle = HCRYPTPROV;
  static Handle NullHandle() { return 0; }
  static bool IsValid(Handle handle) { return handle != 0; }
  static void Close(Handle handle) { ::CryptReleaseContext(handle, 0); }
};

struct CryptKeyTraits {
  using Handle = HCRYPTKEY;
  static Handle NullHandle() { return 0; }
  static bool IsValid(Handle handle) { return handle != 0; }
  static void Close(Handle handle) { ::CryptDestroyKey(handle); }
};

struct CryptHashTraits {
  using Handle = HCRYPTHASH;
  static Handle NullHandle() { return 0; }
  static bool IsValid(Handle handle) { return handle != 0; }
  static void Close(Handle handle) { ::CryptDestroyHash(handle); }
};

// Handles of the Windows Internet API: sessions, connections, requests.
struct InternetHandleTraits {
  using Handle = HINTERNET;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::InternetCloseHandle(handle); }
};

using ScopedHandle = ScopedGenericHandle<KernelHandleTraits>;
using ScopedFindHandle = ScopedGenericHandle<FindHandleTraits>;
using ScopedLocalMemory = ScopedGenericHandle<LocalMemoryTraits>;
using ScopedRegKey = ScopedGenericHandle<RegKeyTraits>;
using ScopedLibrary = ScopedGenericHandle<ModuleHandleTraits>;
using ScopedServiceHandle = ScopedGenericHandle<ServiceHandleTraits>;
using ScopedIcon = ScopedGenericHandle<IconHandleTraits>;
using ScopedFont = ScopedGenericHandle<GdiObjectTraits<HFONT>>;
using ScopedBrush = ScopedGenericHandle<GdiObjectTraits<HBRUSH>>;
using ScopedPen = ScopedGenericHandle<GdiObjectTraits<HPEN>>;
using ScopedBitmap = ScopedGenericHandle<GdiObjectTraits<HBITMAP>>;
using ScopedRegion = ScopedGenericHandle<GdiObjectTraits<HRGN>>;
using ScopedMemoryDc = ScopedGenericHandle<MemoryDcTraits>;
using ScopedCryptProvider = ScopedGenericHandle<CryptProviderTraits>;
using ScopedCryptKey = ScopedGenericHandle<CryptKeyTraits>;
using ScopedCryptHash = ScopedGenericHandle<CryptHashTraits>;
using ScopedInternetHandle = ScopedGenericHandle<InternetHandleTraits>;
