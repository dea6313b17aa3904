// Locales that the tests run the program in (a Shift_JIS or KOI8-R terminal, say), made with
// localedef into a folder of the build and found there through LOCPATH: no machine-wide locale is
// needed or changed. localedef and the locale sources come with Debian's `locales` package.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace TestLocales {

// The environment entries ("LOCPATH=...", "LC_ALL=<name>") of the locale `name`, such as
// "ja_JP.SJIS", made from the source locale `source` ("ja_JP") and character map `charmap`
// ("SHIFT_JIS") the first time it is asked for; none when localedef can't make it.
std::optional<std::vector<std::string>> Environment(const std::string& name, const std::string& source,
                                                    const std::string& charmap);

}  // namespace TestLocales
