/*
 * Recognises a Windows program's first two bytes in a body that arrives in blocks, and describes
 * another answer's Content-Type briefly and printably for logs.
 */
#include "download/PackageStart.h"

#include <cctype>

bool StartsLikeProgram(const char* data, std::size_t size) {
    return size >= 2 && data[0] == 'M' && data[1] == 'Z';
}

bool ProgramMark::Take(const char* data, std::size_t size) {
    // Copies only the bytes still missing from the first two, so a one-byte block followed by
    // another still yields both; later calls copy nothing.
    if (m_lead.size() < 2) m_lead.append(data, size < 2 - m_lead.size() ? size : 2 - m_lead.size());
    return m_lead.size() < 2 || StartsLikeProgram(m_lead.data(), m_lead.size());
}

std::string DescribeNonPackage(const std::string& contentType) {
    // The media type alone, printable and short: it comes from whoever answered.
    std::string type;
    for (char c : contentType) {
        // Parameters after ';' are dropped, and the type is capped at 80 characters.
        if (c == ';' || type.size() == 80) break;
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e) continue;
        type += static_cast<char>(std::tolower(u));
    }
    while (!type.empty() && type.back() == ' ') type.pop_back();
    std::size_t first = 0;
    while (first < type.size() && type[first] == ' ') ++first;
    type.erase(0, first);
    if (type.empty()) return "content without a type";
    if (type == "text/html" || type == "application/xhtml+xml") return "a web page (" + type + ")";
    return "content of type " + type;
}
