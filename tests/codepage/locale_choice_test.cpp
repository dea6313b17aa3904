// Which code page stands in for the system's ANSI code page: Windows' ANSI code page of the locale
// named by the locale variables. The expected values are the ANSI code pages that Windows gives each
// language.
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "codepage/CodePage.h"

namespace {

using CodePage::ForEnvironment;
using CodePage::ForLocale;

struct LocaleCase {
    const char* locale;
    unsigned codePage;
};

std::ostream& operator<<(std::ostream& out, const LocaleCase& c) { return out << '"' << c.locale << '"'; }

class ForLocaleCases : public testing::TestWithParam<LocaleCase> {};

TEST_P(ForLocaleCases, GivesTheAnsiCodePageOfTheLanguage) {
    EXPECT_EQ(ForLocale(GetParam().locale), GetParam().codePage) << "locale \"" << GetParam().locale << '"';
}

// clang-format off
const LocaleCase LocaleCases[] = {
    // The C/POSIX locale and the western languages
    {"C", 1252}, {"POSIX", 1252}, {"", 1252}, {"C.UTF-8", 1252}, {"en_US.UTF-8", 1252}, {"de_DE@euro", 1252},
    {"pt_BR", 1252}, {"fr_CA.ISO-8859-1", 1252},
    // Chinese goes by territory, not by codeset
    {"zh_CN.UTF-8", 936}, {"zh_CN.GB18030", 936}, {"zh_SG", 936}, {"zh", 936},
    {"zh_TW.Big5", 950}, {"zh_TW.UTF-8", 950}, {"zh_HK.UTF-8", 950}, {"zh_MO", 950},
    {"ja_JP.eucJP", 932}, {"ko_KR", 949}, {"th_TH", 874},
    // Cyrillic script
    {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251}, {"be_BY", 1251}, {"bg_BG", 1251}, {"mk_MK", 1251},
    {"kk_KZ", 1251}, {"ky_KG", 1251}, {"tg_TJ", 1251}, {"mn_MN", 1251}, {"tt_RU", 1251}, {"ba_RU", 1251},
    // Serbian and the other languages written in two scripts
    {"sr_RS", 1251}, {"sr_RS.UTF-8", 1251}, {"sr_RS@latin", 1250}, {"sr_RS.UTF-8@latin", 1250},
    {"sr_ME", 1250}, {"bs_BA", 1250}, {"uz_UZ", 1254}, {"uz_UZ@cyrillic", 1251}, {"az_AZ", 1254},
    {"az_IR", 1256}, {"pa_PK", 1256}, {"pa_IN", 1252},
    // Central European Latin
    {"pl_PL", 1250}, {"cs_CZ", 1250}, {"sk_SK", 1250}, {"hu_HU", 1250}, {"sl_SI", 1250},
    {"hr_HR", 1250}, {"ro_RO", 1250}, {"sq_AL", 1250}, {"tk_TM", 1250},
    // Greek, Turkish, Hebrew, Arabic script, Baltic, Vietnamese
    {"el_GR", 1253}, {"tr_TR", 1254}, {"he_IL", 1255}, {"yi_US", 1255}, {"ar_EG", 1256}, {"fa_IR", 1256},
    {"ur_PK", 1256}, {"lt_LT", 1257}, {"lv_LV", 1257}, {"et_EE", 1257}, {"vi_VN", 1258},
    // Languages without an ANSI code page of their own
    {"ka_GE", 1252}, {"hy_AM", 1252}, {"hi_IN", 1252},
    // Language codes that start with another language's code are other languages
    {"kok_IN", 1252}, {"mni_IN", 1252}, {"the_NP", 1252},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ForLocaleCases, testing::ValuesIn(LocaleCases));

struct EnvironmentCase {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    unsigned codePage;
    const char* reason;
};

std::ostream& operator<<(std::ostream& out, const EnvironmentCase& c) {
    const auto shown = [](const char* value) { return value ? value : "(unset)"; };
    return out << "LC_ALL=" << shown(c.lcAll) << " LC_CTYPE=" << shown(c.lcCtype)
               << " LANG=" << shown(c.lang);
}

class ForEnvironmentCases : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(ForEnvironmentCases, TheFirstSetOfLcAllLcCtypeLangDecides) {
    const EnvironmentCase& c = GetParam();
    const CodePage::Choice choice = ForEnvironment(c.lcAll, c.lcCtype, c.lang);
    EXPECT_EQ(choice.codePage, c.codePage);
    EXPECT_EQ(choice.reason, c.reason);
}

constexpr const char* Unset = nullptr;
constexpr const char* NoLocale = "C/POSIX locale (no LC_ALL, LC_CTYPE or LANG set)";

// clang-format off
const EnvironmentCase EnvironmentCases[] = {
    {Unset, Unset, Unset, 1252, NoLocale},
    {"", "", "", 1252, NoLocale},
    {Unset, Unset, "zh_CN.UTF-8", 936, "from locale zh_CN.UTF-8 (LANG)"},
    {Unset, "ja_JP.UTF-8", "zh_CN.UTF-8", 932, "from locale ja_JP.UTF-8 (LC_CTYPE)"},
    {"ru_RU.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8", 1251, "from locale ru_RU.UTF-8 (LC_ALL)"},
    {"", "ko_KR.UTF-8", "zh_CN.UTF-8", 949, "from locale ko_KR.UTF-8 (LC_CTYPE)"},
    {"", "", "el_GR", 1253, "from locale el_GR (LANG)"},
    {"C", Unset, "zh_CN.UTF-8", 1252, "from locale C (LC_ALL)"},
    {Unset, Unset, "xx_YY", 1252, "from locale xx_YY (LANG)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ForEnvironmentCases, testing::ValuesIn(EnvironmentCases));

#ifdef _WIN32
TEST(ActiveCodePage, IsTheSystemsAnsiCodePage) {
    EXPECT_EQ(CodePage::Active(), GetACP());
    EXPECT_EQ(CodePage::ActiveReason(), "Windows ANSI code page");
    EXPECT_EQ(CodePage::ToAnsi(u"OK"), "OK");
}
#else
TEST(ActiveCodePage, IsTheChoiceOfThisRunsEnvironment) {
    const CodePage::Choice expected =
        ForEnvironment(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    EXPECT_EQ(CodePage::Active(), expected.codePage);
    EXPECT_EQ(CodePage::ActiveReason(), expected.reason);
    EXPECT_EQ(CodePage::ToAnsi(u"OK"), "OK");  // the default code page is one the conversions take
}
#endif

}  // namespace
