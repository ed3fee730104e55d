#pragma once
#include <cstddef>
#include <string>

// The package is a Windows program: its first two bytes are "MZ". An answer whose body
// starts otherwise (a captive portal's sign-in page, a proxy's error page) is not it.
bool StartsLikeProgram(const char* data, std::size_t size);

// What came instead of the package, for the trace and the support log: "a web page
// (text/html)" for an HTML answer, "content of type <type>" for another typed answer,
// "content without a type" otherwise. contentType is the answer's Content-Type value.
std::string DescribeNonPackage(const std::string& contentType);
