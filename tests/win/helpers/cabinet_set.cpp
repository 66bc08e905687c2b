// cabinet_set: a set of cabinets that one file spans, as the system's
// cabinet library writes them, for the tests of cabinets that name a
// continuation.
//
//   cabinet_set FOLDER MAX_CABINET_BYTES FILE...
//       puts the files (named in the cabinets by their file names alone)
//       into FOLDER\set1.cab, FOLDER\set2.cab, ..., each at most
//       MAX_CABINET_BYTES long; exit 0, or 1 when the cabinet library fails
//
// The cabinet library works with ANSI paths.
#include <windows.h>
#include <fci.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

FNFCIALLOC(Allocate) { return std::malloc(cb); }
FNFCIFREE(Free) { std::free(memory); }
FNFCIOPEN(Open) {
  const int file = _open(pszFile, oflag, pmode);
  if (file == -1) *err = errno;
  return file;
}
FNFCIREAD(Read) {
  const int read = _read(static_cast<int>(hf), memory, cb);
  if (read < 0) *err = errno;
  return static_cast<UINT>(read);
}
FNFCIWRITE(Write) {
  const int written = _write(static_cast<int>(hf), memory, cb);
  if (written < 0) *err = errno;
  return static_cast<UINT>(written);
}
FNFCICLOSE(Close) { return _close(static_cast<int>(hf)); }
FNFCISEEK(Seek) { return _lseek(static_cast<int>(hf), dist, seektype); }
FNFCIDELETE(Delete) { return std::remove(pszFile); }
FNFCIGETTEMPFILE(TemporaryFile) {
  char folder[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  if (!::GetTempPathA(MAX_PATH, folder) || !::GetTempFileNameA(folder, "cab", 0, name)) return FALSE;
  ::DeleteFileA(name);  // the cabinet library creates it
  if (std::strlen(name) >= static_cast<std::size_t>(cbTempName)) return FALSE;
  std::strcpy(pszTempName, name);
  return TRUE;
}
FNFCIFILEPLACED(FilePlaced) { return 0; }
FNFCIGETNEXTCABINET(NextCabinet) {
  std::snprintf(pccab->szCab, sizeof pccab->szCab, "set%d.cab", pccab->iCab);
  return TRUE;
}
FNFCISTATUS(Status) { return 0; }
FNFCIGETOPENINFO(OpenInfo) {
  *pdate = 0x3A21;  // 2009-01-01
  *ptime = 0;
  *pattribs = 0;
  return _open(pszName, _O_RDONLY | _O_BINARY);
}

const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 64;
  ERF error = {};
  CCAB cabinet = {};
  cabinet.cb = std::strtoul(argv[2], nullptr, 10);
  cabinet.cbFolderThresh = 0x7FFFFFFF;
  cabinet.iCab = 1;
  cabinet.setID = 1;
  std::snprintf(cabinet.szCabPath, sizeof cabinet.szCabPath, "%s\\", argv[1]);
  std::snprintf(cabinet.szCab, sizeof cabinet.szCab, "set1.cab");
  const HFCI context = FCICreate(&error, FilePlaced, Allocate, Free, Open, Read, Write, Close, Seek,
                                 Delete, TemporaryFile, &cabinet, nullptr);
  if (!context) return 1;
  bool made = true;
  for (int i = 3; made && i < argc; ++i) {
    std::string name = FileNameOf(argv[i]);
    made = FCIAddFile(context, argv[i], &name[0], FALSE, NextCabinet, Status, OpenInfo,
                      tcompTYPE_NONE);
  }
  made = made && FCIFlushCabinet(context, FALSE, NextCabinet, Status);
  FCIDestroy(context);
  return made ? 0 : 1;
}
