/*
 * Decides whether a finished download is accepted. VerifyFinishedDownload turns the locked
 * target's MD5, and its signature when a publisher is required, into a verdict.
 * ReportChecksumVerdict turns that verdict into codes through send and deletes a rejected target.
 * The caller keeps retried across attempts, which allows one retry before a mismatch becomes
 * final.
 */
#include "download/ChecksumCheck.h"

#include <cstdio>

#include "download/Downloader.h"
#include "download/FileChecksum.h"
#include "download/PackageSignature.h"
#include "download/RequiredPublisher.h"

namespace {

const wchar_t kSignatureRefused[] =
    L"\x5b89\x88c5\x5305\x7b7e\x540d\x6821\x9a8c\x5931\x8d25";  // 安装包签名校验失败

}  // namespace

bool ReportChecksumVerdict(ChecksumVerdict verdict, const std::wstring& target,
                           const wchar_t* mismatchText,
                           const wchar_t* missingText, const wchar_t* source, bool& retried,
                           const std::function<void(int, double, const wchar_t*)>& send) {
    switch (verdict) {
    case ChecksumVerdict::Mismatch:
        _wremove(target.c_str());
        send(DL_CODE_CHECK_FAIL, 0.0, mismatchText);
        // On the first mismatch, retried is false, so it becomes true and a retry is sent. A later
        // mismatch sends failure; both return false.
        if (retried) {
            send(DL_CODE_FAIL, 0.0, source);
        } else {
            retried = true;
            send(DL_CODE_RETRY, 0.0, source);
        }
        return false;
    case ChecksumVerdict::Missing:
        send(DL_CODE_CHECK_FAIL, 0.0, missingText);
        // A missing checksum is reported but the download is still accepted.
        return true;
    case ChecksumVerdict::Match:
        return true;
    }
    // This is reached only by a value outside the three enumerators, and such a value is accepted.
    return true;
}

bool VerifyFinishedDownload(const std::wstring& target, const std::string& expectedMd5,
                            const std::string& writtenMd5, Utils::UniqueHandle& lock,
                            const wchar_t* mismatchText, const wchar_t* missingText,
                            const wchar_t* source, bool& retried,
                            const std::function<void(int, double, const wchar_t*)>& send) {
    ChecksumVerdict verdict = ChecksumVerdict::Mismatch;
    if (lock) {
        // An expected MD5 that is not exactly 32 characters, an empty one included, gives Missing
        // instead of a comparison.
        verdict = expectedMd5.size() == 32
                      ? CompareChecksum(expectedMd5, writtenMd5.empty() ? GetHandleMd5(lock.get())
                                                                        : writtenMd5)
                      : ChecksumVerdict::Missing;
    }
    // A Missing verdict is still signature-checked, so without a checksum a refused signature
    // still rejects the target.
    if (verdict != ChecksumVerdict::Mismatch && !RequiredPublisher().empty() &&
        VerifySignature(lock.get(), target, RequiredPublisher()) != SignatureVerdict::Accepted) {
        verdict = ChecksumVerdict::Mismatch;
        mismatchText = kSignatureRefused;
    }
    // The lock is released before ReportChecksumVerdict tries to remove the target.
    if (verdict == ChecksumVerdict::Mismatch) lock.reset();
    return ReportChecksumVerdict(verdict, target, mismatchText, missingText, source, retried, send);
}
