#pragma once

namespace Utils {

// The first thing a program of ours does, before anything can load a library: DLLs come from
// the system folder only, never from the folder the program was started from (a Downloads
// folder anyone can drop files into) nor from the current folder. Windows 7 without KB2533623
// lacks the restricted search; there the program folder stays in the search order, which is
// why every DLL outside the known DLLs is bound late by its full path (sys/LateBinding.c).
void RestrictDllSearch();

}  // namespace Utils
