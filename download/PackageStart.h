#pragma once
#include <cstddef>
#include <string>

// The package is a Windows program: its first two bytes are "MZ". An answer whose body
// starts otherwise (a captive portal's sign-in page, a proxy's error page) is not it.
bool StartsLikeProgram(const char* data, std::size_t size);

// Follows a body's first two bytes as its blocks arrive, from the file's first byte.
class ProgramMark {
public:
    // Starts again at the file's first byte.
    void Reset() { m_lead.clear(); }
    // The bytes taken so far (at most two).
    std::size_t Taken() const { return m_lead.size(); }
    // Takes what it still needs of the next block; false once the first two bytes are there
    // and are not a Windows program's.
    bool Take(const char* data, std::size_t size);

private:
    std::string m_lead;
};

// What came instead of the package, for the trace and the support log: "a web page
// (text/html)" for an HTML answer, "content of type <type>" for another typed answer,
// "content without a type" otherwise. contentType is the answer's Content-Type value.
std::string DescribeNonPackage(const std::string& contentType);
