/*
 * Names the part files and resume record kept beside a download target, and reads, writes and
 * removes them. The record is written to a temporary file and then renamed over the old one.
 * AdoptParts reads the record and keeps the parts only when MayResume accepts it against the fresh
 * download; otherwise it removes all of them.
 */
#include "download/ResumeFiles.h"

#include <windows.h>

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "sys/UniqueHandle.h"

namespace {

Utils::UniqueHandle OpenFile(const std::wstring& path, DWORD access, DWORD disposition) {
    // Readers share read access with other readers; writers open the file exclusively.
    HANDLE file = CreateFileW(path.c_str(), access, access == GENERIC_READ ? FILE_SHARE_READ : 0,
                              nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE becomes null, so callers test the handle for emptiness.
    return Utils::UniqueHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

}  // namespace

std::int64_t PartFileSize(const std::wstring& path) {
    struct _stati64 st;
    // _wstati64 gives a 64-bit size, so parts above 4 GB report correctly.
    if (_wstati64(path.c_str(), &st) != 0) return -1;
    return st.st_size;
}

bool FailedForSpace(int error, const std::wstring& target) {
    if (error == ENOSPC) return true;
    const size_t slash = target.find_last_of(L"\\/");
    // Example: "C:\dl\pkg.exe" queries "C:\dl\"; a name without a separator queries the current
    // folder.
    const std::wstring folder = slash == std::wstring::npos ? L"." : target.substr(0, slash + 1);
    ULARGE_INTEGER available = {};
    // A failed space query counts as not a lack of space.
    return GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) &&
           available.QuadPart < kPartBufferSize;
}

std::wstring SinglePartPath(const std::wstring& target) { return target + L".part"; }

std::wstring SegmentPartPath(const std::wstring& target, int index) {
    return target + L"_" + std::to_wstring(index);
}

std::wstring ResumeRecordPath(const std::wstring& target) { return target + L".resume"; }

bool ReadResumeRecord(const std::wstring& target, ResumeRecord& record) {
    Utils::UniqueHandle file = OpenFile(ResumeRecordPath(target), GENERIC_READ, OPEN_EXISTING);
    if (!file) return false;
    std::vector<char> buffer(4096);
    DWORD read = 0;
    // A record is a few hundred bytes; a file filling the buffer is none.
    if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) ||
        read == buffer.size())
        return false;
    return ParseResumeRecord(std::string(buffer.data(), read), record);
}

bool WriteResumeRecord(const std::wstring& target, const ResumeRecord& record) {
    // The temporary is "<target>.resume.new", which RemoveResumeFiles also deletes.
    const std::wstring path = ResumeRecordPath(target), temporary = path + L".new";
    const std::string text = FormatResumeRecord(record);
    {
        Utils::UniqueHandle file = OpenFile(temporary, GENERIC_WRITE, CREATE_ALWAYS);
        if (!file) return false;
        DWORD written = 0;
        if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr) ||
            written != text.size()) {
            // The handle is closed before the delete, since the file is still open without delete
            // sharing.
            file.reset();
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    // MOVEFILE_REPLACE_EXISTING replaces the old record in one step.
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileW(temporary.c_str());
    return false;
}

void RemoveResumeFiles(const std::wstring& target) {
    // The record first: parts without it are never trusted, whatever stops this half way.
    DeleteFileW(ResumeRecordPath(target).c_str());
    DeleteFileW((ResumeRecordPath(target) + L".new").c_str());
    DeleteFileW(SinglePartPath(target).c_str());
    // Segment parts are removed only for indices 0 and 1.
    DeleteFileW(SegmentPartPath(target, 0).c_str());
    DeleteFileW(SegmentPartPath(target, 1).c_str());
}

bool AdoptParts(const std::wstring& target, const ResumeRecord& fresh, ResumeRecord* stored) {
    ResumeRecord record;
    const bool readable = ReadResumeRecord(target, record);
    // stored receives a default record when none could be read.
    if (stored) *stored = readable ? record : ResumeRecord();
    if (readable && MayResume(record, fresh)) return true;
    RemoveResumeFiles(target);
    return false;
}

bool RemoveLeftoverPackage(const std::wstring& target) {
    if (DeleteFileW(target.c_str())) return true;
    const DWORD error = GetLastError();
    // A missing file or folder counts as removed; any other error, such as the file being in use,
    // gives false.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}
