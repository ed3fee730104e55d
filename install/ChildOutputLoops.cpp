#include "install/ChildOutputLoops.h"

#include <windows.h>

#include "install/ChunkLines.h"
#include "install/OutputDecoding.h"
#include "sys/TextConversion.h"

namespace Utils {
namespace {

std::wstring Decode(const std::string& bytes, unsigned int codePage) {
    return DecodeOutput(bytes, codePage,
                        [](const std::string& b, unsigned int cp) { return ToWide(b, cp); });
}

// The child's output as text to parse, piece by piece.
class OutputReader {
public:
    OutputReader(ChildProcess& child, const unsigned int& codePage, const DecisiveLine& decisive)
        : m_child(child), m_codePage(codePage), m_decisive(decisive) {}

    // The next text to parse: the complete lines of a read, or a decisive unfinished line
    // that stood without more output for a while. False once the child has ended and its
    // output was read; text is then the unfinished last line, if any.
    bool Next(std::wstring& text) {
        std::string bytes;
        for (;;) {
            // A pause matters only for an unfinished line not looked at since it last grew.
            const unsigned limit = m_lines.Pending().empty() || m_pauseSeen
                                       ? ChildProcess::kNoTimeLimit
                                       : kUnfinishedLinePauseMs;
            switch (m_child.WaitForOutput(bytes, limit)) {
            case ChildProcess::Wait::Output: {
                m_pauseSeen = false;
                const std::string complete = m_lines.Feed(bytes);
                if (complete.empty()) continue;
                text = Decode(complete, m_codePage);
                return true;
            }
            case ChildProcess::Wait::Quiet: {
                m_pauseSeen = true;
                const std::wstring line = Decode(m_lines.Pending(), m_codePage);
                if (!m_decisive || !m_decisive(line)) continue;
                m_lines.Flush();
                text = line;
                return true;
            }
            case ChildProcess::Wait::Ended:
                text = Decode(m_lines.Flush(), m_codePage);
                return false;
            }
        }
    }

private:
    ChildProcess& m_child;
    const unsigned int& m_codePage;
    const DecisiveLine& m_decisive;
    LineJoiner m_lines;
    bool m_pauseSeen = false;
};

}  // namespace

bool FollowUntilExit(ChildProcess& child, const unsigned int& codePage, const ChunkParser& parse,
                     const DecisiveLine& decisive) {
    bool decided = false;
    OutputReader reader(child, codePage, decisive);
    std::wstring text;
    // Everything written before the child ended is read: a last "State=Fail" must not be lost
    // and turn into a success.
    for (bool more = true; more;) {
        more = reader.Next(text);
        if (!text.empty() && parse(text) != 0) decided = true;
    }
    child.WaitForExit();
    return decided;
}

int FollowUntilDecisive(ChildProcess& child, const unsigned int& codePage,
                        const ChunkParser& parse, const DecisiveLine& decisive) {
    int result = 0;
    OutputReader reader(child, codePage, decisive);
    std::wstring text;
    for (bool more = true; more && result == 0;) {
        more = reader.Next(text);
        if (!text.empty()) result = parse(text);
    }
    child.WaitForExit();
    return result;
}

}  // namespace Utils
