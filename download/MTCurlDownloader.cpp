#include "download/MTCurlDownloader.h"

#include <windows.h>

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <io.h>
#include <iterator>
#include <thread>
#include <vector>

#include "sys/DebugLog.h"
#include "download/Checksum.h"
#include "download/CurlClient.h"
#include "download/ChecksumCheck.h"
#include "download/ServerCertificate.h"
#include "download/PackageStart.h"
#include "download/ResumeFiles.h"
#include "download/RetryAfter.h"
#include "download/Segments.h"
#include "sys/Clock.h"
#include "sys/TextConversion.h"

namespace {

const wchar_t kFileMd5Failed[] = L"mtcurl\x6587\x4ef6md5\x6821\x9a8c\x5931\x8d25";  // mtcurl文件md5校验失败
const wchar_t kUrlMd5Missing[] = L"mtcurl\x83b7\x53d6url-md5\x5931\x8d25";         // mtcurl获取url-md5失败
const int kPartFileFailed = -2;
// The trace tags of lines written on behalf of the segment threads and the waiting thread.
const wchar_t kSegmentTag[] = L"CMTCurlDownloader::downloadThreadFun";
const wchar_t kWaitingTag[] = L"CMTCurlDownloader::waitForFinishThreadFun";

}  // namespace

template <typename F>
void CMTCurlDownloader::Spawn(F body) {
    std::lock_guard<std::mutex> guard(m_threadLock);
    m_threads.emplace_back(body);
}

void CMTCurlDownloader::JoinThreads() {
    // A thread still running at process exit (a detached one) can bring the process down
    // as it goes; every thread is joined instead.
    for (;;) {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> guard(m_threadLock);
            threads.swap(m_threads);
        }
        if (threads.empty()) return;
        for (std::thread& thread : threads) {
            if (thread.get_id() == std::this_thread::get_id()) thread.detach();
            else if (thread.joinable()) thread.join();
        }
    }
}

CMTCurlDownloader::CMTCurlDownloader(EventCallback callback, const std::wstring& url,
                                     const std::wstring& target)
    : m_callback(std::move(callback)), m_target(target), m_url(url) {}

// Running transfers abort and no more events are sent; every thread is joined, a worker
// started by a restart asked for meanwhile included, before the parts are closed. They stay:
// a later run continues them when their record allows.
CMTCurlDownloader::~CMTCurlDownloader() {
    Shutdown();
    ReleaseParts();
}

int CMTCurlDownloader::Start() {
    return StartWorker([](void* self) { static_cast<CMTCurlDownloader*>(self)->Start_Down(); });
}

std::wstring CMTCurlDownloader::PartPath(int index) const {
    return SegmentPartPath(m_target, index);
}

void CMTCurlDownloader::Send(int code, double value, const wchar_t* text) {
    if (Stopping()) return;
    if (m_callback) m_callback(code, value, text);
}

void CMTCurlDownloader::DeletePartFiles() {
    RemoveResumeFiles(m_target);
    m_adopted = false;
}

// Takes the part files left beside the target when their record says they hold this file's
// ranges (an earlier run's, or an earlier address's), else removes them and records what the
// new ones will hold; once per resolved file.
void CMTCurlDownloader::AdoptParts() {
    ResumeRecord fresh;
    fresh.type = 3;
    fresh.md5 = m_expectedMd5.size() == 32 ? m_expectedMd5 : std::string();
    fresh.length = m_fileLength;
    for (const SegmentRange& range : SplitSegments(m_fileLength))
        fresh.ranges.emplace_back(range.first, range.last);
    if (m_adopted && fresh.md5 == m_record.md5 && fresh.length == m_record.length &&
        fresh.ranges == m_record.ranges)
        return;
    ResumeRecord stored;
    if (::AdoptParts(m_target, fresh, &stored)) {
        m_record = stored;
        DEBUG_LOG(L"continuing the part files of an earlier download\r\n");
    } else {
        fresh.validator = ChooseValidator(m_resolutionHead.etag, m_resolutionHead.lastModified);
        m_record = fresh;
        WriteResumeRecord(m_target, m_record);
    }
    m_adopted = true;
}

void CMTCurlDownloader::ReleaseParts() {
    m_parts.clear();  // each node releases its handle and closes its file
}

void CMTCurlDownloader::Start_Down() {
    JoinThreads();  // the previous run's threads, ending now if not already gone
    if (Stopping()) return;
    Send(DL_CODE_START, 1.0, L"");
    DEBUG_LOG(L"start download\r\n");
    const std::string url = NarrowUrl(m_url);
    DeleteFileW(m_target.c_str());
    if (m_finalUrl.empty() || m_fileLength < kMinimumLength) {
        m_resolutionStop = 0;
        if (!getRealDownloadUrl(url)) {
            // A proxy that wants a sign-in ends the download at once; else it fails as ever.
            Send(DL_CODE_FAIL, m_resolutionStop, L"LibCurl");
            return;
        }
    }
    AdoptParts();
    m_rangesIgnored = false;
    m_stopCode = 0;
    int index = 0;
    for (const SegmentRange& range : SplitSegments(m_fileLength)) {
        const std::wstring path = PartPath(index++);
        std::int64_t present = PartFileSize(path);
        if (present < 0) present = 0;
        if (present > range.last - range.first + 1) {
            // More than the range holds: not bytes of this file's range.
            DeleteFileW(path.c_str());
            present = 0;
        }
        m_parts.push_back(NewPart(path, range, present, false));
    }
    for (const auto& part : m_parts) {
        if (part->state != -1 || Stopping()) continue;
        ++m_running;
        DownloadPartNode* node = part.get();
        Spawn([this, node] { downloadThreadFun(this, node); });
        Utils::SleepFor(100);  // the segments start one after the other
    }
    Spawn([this] { waitForFinishThreadFun(this); });
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& url) {
    m_finalUrl.clear();
    m_expectedMd5.clear();
    m_fileLength = 0;
    CurlEasy request(curl_easy_init());
    if (!request) return false;
    CURL* handle = request.get();
    CurlList headers(curl_slist_append(nullptr, "Connection: keep-alive"));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // Abandoned when nothing arrives for the stall limit, aborted by Shutdown.
    int options = SetHeaderRequestOptions(handle, url, StopFlag());
    m_resolutionHead = ResponseHead();
    options |= curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CMTCurlDownloader::ReadResolutionHeader);
    options |= curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    if (options != 0) return false;
    const int result = PerformRequest(handle);
    if (result == CurlClient::kProxySignIn) m_resolutionStop = result;
    if (result != CURLE_OK) return false;
    char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective &&
        *effective) {
        m_finalUrl = effective;
        DEBUG_LOG(L"Download File real url %s\r\n", Utils::ToWide(m_finalUrl, 0).c_str());
        m_expectedMd5 = GetUrlMd5(m_finalUrl);
    }
    double length = -1.0;
    long status = 0;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD, &length) == CURLE_OK &&
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
        ResolutionStatusAccepted(status, m_finalUrl)) {
        // Lengths from 2^31 bytes on are refused, like an unknown length.
        m_fileLength = length < 2147483648.0 ? static_cast<std::int64_t>(length) : 0;
        DEBUG_LOG(L"Download File Length %lld\r\n", static_cast<long long>(m_fileLength));
    }
    return !m_finalUrl.empty() && m_fileLength > kMinimumLength - 1;
}

int CMTCurlDownloader::downloadExe(DownloadPartNode* part) {
    // A range that is already complete is never asked for again: an empty or inverted
    // range would be sent otherwise.
    if (part->nextOffset > part->endOffset) {
        part->state = 0;
        return 0;
    }
    char range[64];
    snprintf(range, sizeof range, "%lld-%lld", static_cast<long long>(part->nextOffset),
             static_cast<long long>(part->endOffset));
    CURL* h = part->handle.get();
    if (!h) return part->state = CURLE_FAILED_INIT;
    if (!part->file.IsOpen()) {
        if (!part->file.Open(part->partPath, part->firstOffset == 0)) return part->state = kPartFileFailed;
        // What the file holds, which a failed write may have left short of what was counted.
        part->received = part->file.Size();
        part->nextOffset = part->firstOffset + part->file.Size();
        if (part->nextOffset > part->endOffset) {
            part->state = 0;
            return 0;
        }
        snprintf(range, sizeof range, "%lld-%lld", static_cast<long long>(part->nextOffset),
                 static_cast<long long>(part->endOffset));
    }
    int options = 0;
    options |= curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    options |= curl_easy_setopt(h, CURLOPT_TIMEOUT, 0L);
    options |= SetBodyTransferOptions(h, part->url, &CMTCurlDownloader::WriteSegment, part,
                                      &CMTCurlDownloader::ReadSegmentHeader, part,
                                      &CMTCurlDownloader::OnProgress, this, 5L);
    if (!part->wholeFile || part->nextOffset > 0)
        options |= curl_easy_setopt(h, CURLOPT_RANGE, range);
    // A part continued only while the file is still the one it began with: otherwise the
    // answer is the whole file, and the run goes over to one stream.
    part->headers.reset();
    if (part->nextOffset > part->firstOffset && !part->validator.empty()) {
        const std::string ifRange = "If-Range: " + part->validator;
        part->headers.reset(curl_slist_append(nullptr, ifRange.c_str()));
        options |= curl_easy_setopt(h, CURLOPT_HTTPHEADER, part->headers.get());
    }
    if (options != 0) return part->state = options;
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 512L * 1024);  // fewer socket reads
    part->head = ResponseHead();
    part->bodyChecked = false;
    part->requestFirst = part->nextOffset;
    int result = PerformRequest(h);
    if (result == CurlClient::kProxySignIn) *part->stopCode = result;  // the whole run stops
    if (result != 0) DEBUG_LOG(L"error:%d:%s\r\n", result, CurlErrorText(result).c_str());
    else DEBUG_LOG(L"curl_easy_cleanup\r\n");
    curl_easy_reset(h);
    if (!part->file.Flush()) {
        if (part->file.DiskFull()) *part->stopCode = CurlClient::kDiskFull;
        if (result == 0) result = CURLE_WRITE_ERROR;
    }
    if (result == 0 && part->file.Size() != part->Length()) {
        // Only a part file holding exactly the range's bytes is a complete segment.
        DEBUG_LOG(L"segment holds %lld of %lld bytes\r\n",
                  static_cast<long long>(part->file.Size()),
                  static_cast<long long>(part->Length()));
        result = CURLE_PARTIAL_FILE;
    }
    // A failed attempt lets go of its part, which the next one opens (and hashes) again; a
    // complete segment stays open for the join.
    if (result != 0) part->file.Close();
    if (*part->stopCode != 0) result = *part->stopCode;
    part->state = result;
    return result;
}

// Fetches a segment, repeating failed transfers within its budget.
int CMTCurlDownloader::FetchWithRetries(DownloadPartNode* part) {
    int budget = 12;
    int result = downloadExe(part);
    while (result != 0 && budget > 0 && !Stopping() && !m_rangesIgnored && m_stopCode == 0) {
        budget -= result == 18 ? 1 : 2;
        DEBUG_LOG_AS(kSegmentTag, L"CurlDownLoader Code=%d\r\n", result);
        // A server that said when to come back is not asked before then.
        const std::int64_t asked =
            AskedRetrySeconds(part->head.status, part->head.retryAfter, Utils::NowSeconds());
        if (asked >= 0)
            DEBUG_LOG_AS(kSegmentTag, L"the server asks to retry after %lld s\r\n",
                         static_cast<long long>(asked));
        if (!Utils::SleepUnless(RetryPauseMs(asked, 400), *StopFlag())) break;
        result = downloadExe(part);
    }
    return result;
}

void CMTCurlDownloader::downloadThreadFun(CMTCurlDownloader* self, DownloadPartNode* part) {
    self->FetchWithRetries(part);
    --self->m_running;
}

// The server answered a range with the whole file: this run fetches it in one stream instead.
// A segment of the range whose part file already holds `present` bytes, its part file open
// for appending (state -1), complete (0) or not opened (-2).
std::unique_ptr<DownloadPartNode> CMTCurlDownloader::NewPart(const std::wstring& path,
                                                             const SegmentRange& range,
                                                             std::int64_t present, bool wholeFile) {
    std::unique_ptr<DownloadPartNode> part(new DownloadPartNode);
    part->partPath = path;
    part->received = present;
    part->firstOffset = range.first;
    part->nextOffset = range.first + present;
    part->endOffset = range.last;
    part->wholeFile = wholeFile;
    part->handle.reset(curl_easy_init());
    part->url = m_finalUrl;
    part->rangesIgnored = &m_rangesIgnored;
    part->stopCode = &m_stopCode;
    part->validator = m_record.validator;
    if (part->nextOffset > part->endOffset) {
        part->state = 0;
        return part;
    }
    part->state = -1;
    if (!part->file.Open(part->partPath, part->firstOffset == 0)) part->state = kPartFileFailed;
    return part;
}

// The server answered a range with the whole file: this run fetches it in one stream instead.
void CMTCurlDownloader::FetchWholeFile() {
    DEBUG_LOG(L"ranges ignored by the server, fetching the file in one stream\r\n");
    ReleaseParts();
    DeletePartFiles();
    m_rangesIgnored = false;
    m_record.ranges.assign(1, std::make_pair(std::int64_t(0), m_fileLength - 1));
    m_record.validator = ChooseValidator(m_resolutionHead.etag, m_resolutionHead.lastModified);
    WriteResumeRecord(m_target, m_record);
    m_adopted = true;
    m_parts.push_back(NewPart(PartPath(0), SegmentRange{0, m_fileLength - 1}, 0, true));
    if (m_parts.back()->state == -1) FetchWithRetries(m_parts.back().get());
}

size_t CMTCurlDownloader::ReadResolutionHeader(char* data, size_t size, size_t count, void* self) {
    static_cast<CMTCurlDownloader*>(self)->m_resolutionHead.ReadHeaderLine(data, size * count);
    return size * count;
}

size_t CMTCurlDownloader::ReadSegmentHeader(char* data, size_t size, size_t count, void* node) {
    static_cast<DownloadPartNode*>(node)->head.ReadHeaderLine(data, size * count);
    return size * count;
}

// Writes a block of a segment's body. The first block decides whether the answer is the
// asked-for range; a body running past the range's end spoils the segment, which then starts
// again from its first byte.
size_t CMTCurlDownloader::WriteSegment(char* data, size_t size, size_t count, void* node) {
    DownloadPartNode* part = static_cast<DownloadPartNode*>(node);
    if (!part || !part->file.IsOpen() || part->nextOffset > part->endOffset) return 0;
    if (!part->bodyChecked) {
        part->bodyChecked = true;
        const BodyFit fit = part->wholeFile
                                ? FitResumedBody(part->head, part->requestFirst)
                                : FitSegmentBody(part->head, part->requestFirst, part->endOffset);
        if (fit == BodyFit::WholeFile && !part->wholeFile) {
            // Not this segment's bytes: the whole run falls back to one stream.
            if (part->rangesIgnored) *part->rangesIgnored = true;
            return 0;
        }
        if (fit != BodyFit::Expected && part->wholeFile) {
            // A resumed whole-file stream answered from byte 0 (or unusably): start afresh.
            part->file.Truncate();
            part->nextOffset = part->firstOffset;
            part->received = 0;
            if (fit != BodyFit::WholeFile) return 0;
        } else if (fit != BodyFit::Expected) {
            return 0;
        }
    }
    const std::int64_t n = static_cast<std::int64_t>(size * count);
    if (part->nextOffset + n - 1 > part->endOffset) {
        DEBUG_LOG(L"segment body runs past byte %lld\r\n", static_cast<long long>(part->endOffset));
        part->file.Truncate();
        part->nextOffset = part->firstOffset;
        part->received = 0;
        return 0;
    }
    // The file's first bytes: a Windows program's, or the run stops.
    if (part->nextOffset == 0) part->mark.Reset();
    if (part->nextOffset < 2 && part->mark.Taken() == static_cast<size_t>(part->nextOffset) &&
        !part->mark.Take(data, static_cast<size_t>(n))) {
        DEBUG_LOG_AS(kSegmentTag, L"the answer is not the package: %s (status %ld)\r\n",
                     Utils::ToWide(DescribeNonPackage(part->head.contentType), CP_UTF8).c_str(),
                     part->head.status);
        *part->stopCode = CurlClient::kNotPackage;
        return 0;
    }
    if (!part->file.Write(data, static_cast<size_t>(n))) {
        if (part->file.DiskFull()) *part->stopCode = CurlClient::kDiskFull;
        return 0;
    }
    part->nextOffset += n;
    part->received += n;
    return static_cast<size_t>(n);
}

int CMTCurlDownloader::OnProgress(void* owner, std::int64_t, std::int64_t, std::int64_t,
                                  std::int64_t) {
    CMTCurlDownloader* self = static_cast<CMTCurlDownloader*>(owner);
    if (self->Stopping()) return 1;  // the downloader is being destroyed
    if (self->m_stopCode != 0) return 1;  // another segment found the run cannot succeed
    double percent = 0.0;
    {
        std::lock_guard<std::mutex> guard(self->m_progressLock);
        const std::int64_t seconds = Utils::NowSeconds();
        if (!(seconds >= self->m_lastProgressTime + 1)) return 0;
        self->m_lastProgressTime = seconds;
        if (self->m_fileLength >= kMinimumLength) {
            for (const auto& part : self->m_parts) {
                const std::int64_t received = part->received;
                if (received > 0)
                    percent += static_cast<double>(received) * 100 /
                               static_cast<double>(self->m_fileLength);
            }
        }
        if (percent > 100) return 0;
        if (percent - self->m_lastPercent < 1.0) return 0;
        self->m_lastPercent = percent;
    }
    self->Send(DL_CODE_PROGRESS, percent / 100, L"");
    return 0;
}

// Appends parts 1.. to part 0 (hashed as they are appended) and hands the result over at the
// target path, locked (m_packageLock, m_writtenMd5); false when a read, a write or the hand-over
// failed (the target is then not there).
bool CMTCurlDownloader::JoinParts() {
    if (m_parts.empty()) return false;
    PackageWriter& first = m_parts.front()->file;
    if (!first.IsOpen() && !first.Open(PartPath(0))) return false;
    bool ok = true;
    int index = 1;
    for (auto part = std::next(m_parts.begin()); part != m_parts.end() && ok; ++part, ++index) {
        PackageWriter& next = (*part)->file;
        ok = (next.IsOpen() || next.Open(PartPath(index), false)) &&
             next.ReadAll([&first](const char* data, size_t n) { return first.Write(data, n); });
        next.Close();
        DEBUG_LOG_AS(kWaitingTag, L"partPath::%s\r\n", PartPath(index).c_str());
    }
    if (ok && (!first.Flush() || first.Size() != m_fileLength)) ok = false;
    if (ok && !first.Finish(m_target, m_packageLock, m_writtenMd5)) ok = false;
    if (!ok) {
        first.Close();
        DeleteFileW(PartPath(0).c_str());
    }
    return ok;
}

void CMTCurlDownloader::waitForFinishThreadFun(CMTCurlDownloader* self) {
    while (self->m_running > 0) Utils::SleepFor(200);
    if (self->Stopping()) return;
    if (self->m_rangesIgnored && self->m_stopCode == 0) self->FetchWholeFile();
    if (self->Stopping()) return;
    if (const int stop = self->m_stopCode) {
        // Not the package, or no room for it: asking this address again will not help.
        if (stop == CurlClient::kDiskFull)
            DEBUG_LOG_AS(kWaitingTag, L"the disk is full: the download stops\r\n");
        self->ReleaseParts();
        // The parts stay for a run that can sign in to the proxy.
        if (stop != CurlClient::kProxySignIn) self->DeletePartFiles();
        self->Send(DL_CODE_FAIL, stop, L"LibCurl");
        return;
    }
    int failure = 0;
    for (const auto& part : self->m_parts) {
        if (part->state != 0) {
            failure = part->state;
            break;
        }
    }
    if (failure == 0) {
        {
            std::lock_guard<std::mutex> guard(self->m_progressLock);
            self->m_lastPercent = 0.0;
        }
        if (self->JoinParts()) {
            self->DeletePartFiles();
            self->ReleaseParts();
            // A mismatch is followed by 1005 the first time and 1004 afterwards, each traced.
            auto send = [self](int code, double value, const wchar_t* text) {
                if (code == DL_CODE_RETRY)
                    DEBUG_LOG_AS(kWaitingTag, L"finish recv, md5 chaek failed retry once.\r\n");
                else if (code == DL_CODE_FAIL)
                    DEBUG_LOG_AS(kWaitingTag,
                                 L"finish recv, md5 chaek failed and retry failed.\r\n");
                self->Send(code, value, text);
            };
            if (!VerifyFinishedDownload(self->m_target, self->m_expectedMd5,
                                        self->m_writtenMd5, self->m_packageLock, kFileMd5Failed, kUrlMd5Missing,
                                        L"LibCurl", self->m_retried, send))
                return;
            DEBUG_LOG(L"finish recv\r\n");
            self->Send(DL_CODE_SUCCESS, 0.0, L"LibCurl");
            return;
        }
        // The parts could not be joined into the target: the run fails like a failed segment.
        failure = kPartFileFailed;
    }
    // The parts stay for the next attempt (or run) to continue.
    self->ReleaseParts();
    if (self->m_retried) {
        std::lock_guard<std::mutex> guard(self->m_progressLock);
        self->m_lastPercent = 0.0;
    }
    if (self->m_retried) {
        self->Send(DL_CODE_FAIL, failure, L"LibCurl");
    } else {
        self->m_retried = true;
        self->Send(DL_CODE_RETRY, failure, L"LibCurl");
    }
}
