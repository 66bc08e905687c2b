#pragma once
// The command line of a module package:
//
//   <package> /C /T:"<folder>"
//
// /C asks for the files only (the package never runs an installer of its
// own) and /T names the folder to unpack into. Both are required, in any
// order and letter case; the folder may be quoted or not. Anything else on
// the line makes it invalid. The line is split with plain quoting
// (core::CommandLineQuoting::kPlain): backslashes are ordinary characters, so
// that a quoted folder may end with one.

#include <string>

namespace module_package {

// The folder of a valid command line, or an empty text.
std::wstring ParsePackageTargetFolder(const wchar_t* commandLine);

}  // namespace module_package
