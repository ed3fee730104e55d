// What std::terminate does in the installer: abort, like the C++ runtime's default handler.
// libstdc++'s default (__gnu_cxx::__verbose_terminate_handler) first prints the escaping
// exception's demangled type to the standard error stream, which this GUI program has not got,
// and brings libstdc++'s whole name demangler into the program for it (about 48 KB of the
// download). Defining the handler here keeps the library's version, and the demangler, out of
// the link; an exception that escapes still ends the process the same way.
#include <cstdlib>
#include <exception>  // declares it

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
