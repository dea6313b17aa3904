// Conversions between UTF-16 text (what the text boxes hold) and ANSI text (the bytes of the text in
// a Windows ANSI code page, which is what the text cipher works on). No Qt here, so that command-line
// programs can share it.
//
// The conversions are Windows' own, with no flags and no default character of ours, on every
// platform: on Windows the system's, elsewhere the same bytes and characters from tables measured on
// Windows (codepage/WindowsConversion.h, which keeps to what this header says). On Windows the code page is
// the system's ANSI code page; elsewhere there is none, and the Windows ANSI code page of the user's locale
// stands in for it.
//
// The conversions keep no state between calls (the tables are built once, thread-safely, and never
// change), so they may run on several threads at once.
#pragma once

#include <string>
#include <string_view>

namespace CodePage {

constexpr unsigned Utf8 = 65001;

// The code page in force and why it was chosen, both fixed at the first call for the whole run.
unsigned Active();
std::string ActiveReason();  // e.g. "Windows ANSI code page", "from locale zh_CN.UTF-8 (LANG)"

// A code page and the reason for choosing it, in words for the user.
struct Choice {
    unsigned codePage;
    std::string reason;
};

// Windows' ANSI code page for a POSIX locale name "language[_TERRITORY][.codeset][@modifier]", such
// as "zh_TW.UTF-8" or "sr_RS@latin". The codeset plays no part, and the locale need not be installed.
// "C", "POSIX", "" and every language without an ANSI code page of its own give 1252.
unsigned ForLocale(std::string_view posixLocaleName);

// The stand-in for the system's ANSI code page, from the locale variables as getenv gives them
// (null or empty when unset): the first set one of LC_ALL, LC_CTYPE and LANG decides.
Choice ForEnvironment(const char* lcAll, const char* lcCtype, const char* lang);

// UTF-16 text -> ANSI text. Each UTF-16 unit is written on its own, as Windows writes it: a character
// that the code page lacks becomes a similar character that it has ("best fit", e.g. Ā -> A on 1252)
// or its default character "?", so a character beyond the BMP gives "??"; a NUL character stays a zero
// byte. UTF-8 writes a lone surrogate as U+FFFD. Throws std::invalid_argument for a code page it can't
// convert (see below).
std::string ToAnsi(std::u16string_view text, unsigned codePage = Active());

// ANSI text -> UTF-16 text, as Windows reads it: every byte that the code page's table defines reads
// as its character, a lead byte takes the next byte with it unless that is NUL or there is none, and
// a pair the page lacks reads as the page's default character (U+30FB on 932, "?" on 936, 949, 950).
// UTF-8 reads each broken sequence as one U+FFFD. Throws std::invalid_argument for a code page it
// can't convert: away from Windows, any but 874, 932, 936, 949, 950, 1250 to 1258 and 65001 (UTF-8);
// on Windows, any that Windows lacks.
std::u16string FromAnsi(std::string_view bytes, unsigned codePage = Active());

}  // namespace CodePage
