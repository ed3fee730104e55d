// ReadLanguageTexts for programs whose skin package has no "language.json": the build decides
// that from the skin folders it packs (cmake/LanguageReader.cmake). ApplyLanguage looks the
// file up before it reads anything, finds none in such a package and returns, so this is never
// reached; linking it instead of the JSON reader keeps jsoncpp, and the standard streams and
// locales it needs, out of the installer.
#include "app/LanguageTexts.h"

std::vector<std::pair<int, std::wstring>> ReadLanguageTexts(const std::string&,
                                                            const std::string&, bool* parsed) {
    if (parsed) *parsed = false;
    return {};
}
