// Linked into every Windows program (client_add_program). When an exception
// escapes everything (the program shell catches all that its work throws),
// libstdc++'s default handler writes the exception's demangled type to the
// standard error, which the programs do not have, and aborts; it brings the
// whole demangler into each program, about 45 KiB. This handler aborts at
// once, as that one does after its message.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
