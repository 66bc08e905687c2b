#pragma once
// A module that a downloader is still bringing into the updates folder: its
// folder may be half unpacked or half copied, and its start program has not
// said yes yet. The downloader marks it ("<ID>.arriving" beside the module's
// folder) from before the folder is made until the module is whole and
// accepted, or removed again. A run that is killed in between leaves the
// mark: the next run brings the module afresh (the web downloader) or
// completes it (the folder downloader), and meanwhile the updater does not
// run any of its programs, whatever a distribution table says.

#include <cstdint>
#include <string>

namespace core {

// The mark's path: "<updates folder>\<ID as 16 hexadecimal digits>.arriving".
std::wstring ModuleArrivalMarkPath(const std::wstring& updatesFolder, std::uint64_t id);

// Marks the module as arriving: the mark is made as a new file (whatever had
// its name is removed first; no link is followed). False when it cannot be
// made: then the module must not be brought.
bool MarkModuleArriving(const std::wstring& updatesFolder, std::uint64_t id);

// The module is whole (or gone): the mark is removed.
void UnmarkModuleArriving(const std::wstring& updatesFolder, std::uint64_t id);

// Whether the module is marked as arriving.
bool IsModuleArriving(const std::wstring& updatesFolder, std::uint64_t id);

}  // namespace core
