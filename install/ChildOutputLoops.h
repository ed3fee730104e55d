#pragma once
#include <functional>
#include <string>

#include "install/ChildProcess.h"

namespace Utils {

// Parses the wide text of one chunk; returns 0, or non-zero when the child reported its
// final state.
using ChunkParser = std::function<int(const std::wstring& chunk)>;
// Whether one line, as it stands, reports the child's final state.
using DecisiveLine = std::function<bool(const std::wstring& line)>;

// How long an unfinished line must stand without more output before a decisive one is taken
// as it is (a child that writes its outcome without a line end and then goes on running).
const unsigned kUnfinishedLinePauseMs = 200;

// Both loops join lines cut by a read boundary first; the text of each read's complete lines
// decodes with the code page current when it arrives (a code page the system cannot convert
// decodes as the system code page), so a code-page switch takes effect from the next read.
// An unfinished last line that is decisive is parsed once nothing more has come for
// kUnfinishedLinePauseMs, without waiting for its line end or the child's exit.

// Reads and parses the child's output while it runs (the uninstall runner), then what the
// pipe still holds once it has ended. Returns whether any parse was decisive.
bool FollowUntilExit(ChildProcess& child, const unsigned int& codePage, const ChunkParser& parse,
                     const DecisiveLine& decisive);

// Reads and parses the child's output until a parse is decisive, or until the child has ended
// and its buffered output was read (the package install); waits for the child to end either
// way. Returns the decisive result or 0.
int FollowUntilDecisive(ChildProcess& child, const unsigned int& codePage,
                        const ChunkParser& parse, const DecisiveLine& decisive);

}  // namespace Utils
