// The locale's code page, on every platform. The code page in force and the conversions are in
// CodePageWindows.cpp on Windows and in CodePageMeasured.cpp elsewhere.
#include "codepage/CodePage.h"

#include <algorithm>
#include <utility>

#include "codepage/WordList.h"

namespace CodePage {
namespace {

// Windows' ANSI code page by POSIX locale name. A pattern "language", "language_TERRITORY" or
// "language@modifier" matches a locale name that has those parts. The first matching pattern wins, so
// the territory and script exceptions come first; a locale that matches none gets 1252.
struct LocaleRow {
    unsigned codePage;
    std::string_view patterns;
};
constexpr LocaleRow LocaleTable[] = {
    // Exceptions to the language rows further down
    {950, "zh_TW zh_HK zh_MO"},                     // Traditional Chinese
    {1250, "sr@latin sr_ME"},                       // Serbian in Latin script (glibc's sr_ME is Latin)
    {1251, "az@cyrillic bs@cyrillic uz@cyrillic"},  // these in Cyrillic script
    {1256, "az_IR pa_PK"},                          // South Azerbaijani and Punjabi in Arabic script
    // Languages
    {936, "zh"},  // Simplified Chinese: China, Singapore and a bare "zh"
    {932, "ja"},
    {949, "ko"},
    {874, "th"},
    {1250, "pl cs sk hu sl hr bs ro sq tk szl"},                        // Central European, Latin script
    {1251, "ru uk be bg mk sr kk ky tg mn ba tt sah cv os ce ab mhr"},  // Cyrillic script
    {1253, "el"},
    {1254, "tr az uz ku crh"},  // Turkish, and languages written with its letters
    {1255, "he iw yi"},
    {1256, "ar fa ur ps ug ckb"},  // Arabic script
    {1257, "lt lv et ltg sgs"},    // Baltic
    {1258, "vi"},
};
constexpr unsigned WesternCodePage = 1252;

struct LocaleName {
    std::string_view language;
    std::string_view territory;
    std::string_view modifier;
};

// "sr_RS.UTF-8@latin" -> {"sr", "RS", "latin"}; the codeset is dropped.
LocaleName Split(std::string_view name) {
    LocaleName parts;
    if (const auto at = name.find('@'); at != name.npos) {
        parts.modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    name = name.substr(0, name.find('.'));
    if (const auto underscore = name.find('_'); underscore != name.npos) {
        parts.territory = name.substr(underscore + 1);
        name = name.substr(0, underscore);
    }
    parts.language = name;
    return parts;
}

bool Matches(std::string_view pattern, const LocaleName& locale) {
    const LocaleName wanted = Split(pattern);
    return wanted.language == locale.language &&
           (wanted.territory.empty() || wanted.territory == locale.territory) &&
           (wanted.modifier.empty() || wanted.modifier == locale.modifier);
}

}  // namespace

unsigned ForLocale(std::string_view posixLocaleName) {
    const LocaleName locale = Split(posixLocaleName);
    for (const LocaleRow& row : LocaleTable)
        if (AnyWord(row.patterns, [&](std::string_view pattern) { return Matches(pattern, locale); }))
            return row.codePage;
    return WesternCodePage;
}

Choice ForEnvironment(const char* lcAll, const char* lcCtype, const char* lang) {
    const std::pair<const char*, const char*> variables[] = {
        {"LC_ALL", lcAll}, {"LC_CTYPE", lcCtype}, {"LANG", lang}};
    for (const auto& [name, value] : variables) {
        if (value != nullptr && *value != '\0')
            return {ForLocale(value), "from locale " + std::string(value) + " (" + name + ")"};
    }
    return {WesternCodePage, "C/POSIX locale (no LC_ALL, LC_CTYPE or LANG set)"};
}

}  // namespace CodePage
