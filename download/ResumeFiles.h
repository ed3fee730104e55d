#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "download/ResumeRecord.h"

// The part files a download of target keeps beside it between attempts and runs, and their
// record. Every downloader's part files are named here, so that whichever runs next can tell
// them apart from the package and remove another downloader's.
// The write buffer of a part file: large enough for few writes, small enough that a run
// killed at any moment loses little of what it had received.
const std::size_t kPartBufferSize = 1024 * 1024;

// Whether a write (or the flush of a close) into a part file beside target failed for lack
// of space: errno ENOSPC as the write left it, or less than a write buffer free on the
// folder's drive (a short write on a full disk may leave another errno: Wine's gives EINVAL).
// Such a download stops at once.
bool FailedForSpace(int error, const std::wstring& target);

// Size of a part file (any file), or -1 when it cannot be queried. Wide file names: a folder
// name outside the ANSI code page must not make the download fail.
std::int64_t PartFileSize(const std::wstring& path);

std::wstring SinglePartPath(const std::wstring& target);              // "<target>.part"
std::wstring SegmentPartPath(const std::wstring& target, int index);  // "<target>_<index>"
std::wstring ResumeRecordPath(const std::wstring& target);            // "<target>.resume"

// Reads the record beside target; false when it is missing or unreadable.
bool ReadResumeRecord(const std::wstring& target, ResumeRecord& record);
// Writes it through a temporary file, so that a run killed meanwhile leaves the old record or
// the new one, never half of one; false when it could not be written.
bool WriteResumeRecord(const std::wstring& target, const ResumeRecord& record);
// Removes every part file of every downloader and the record (not the package itself).
void RemoveResumeFiles(const std::wstring& target);
// Whether the parts beside target may be continued by the download fresh describes (see
// MayResume); when not, every part and the record are removed (stored, when given, receives
// the record that was there).
bool AdoptParts(const std::wstring& target, const ResumeRecord& fresh, ResumeRecord* stored);
// Removes the package file an earlier run left at target; false when it is in use (a package
// started by an earlier run still runs from it), which is then left alone.
bool RemoveLeftoverPackage(const std::wstring& target);
