// The Windows side: the system's ANSI code page and the system's own conversions, with no flags and no
// default character of ours, so that a character the code page lacks becomes the code page's default
// character (after the system's best-fit mapping, as in every ANSI program on Windows).
#include <windows.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "codepage/CodePage.h"

namespace CodePage {
namespace {

void RequireValid(unsigned codePage) {
    if (!IsValidCodePage(codePage))
        throw std::invalid_argument("unknown code page " + std::to_string(codePage));
}

// The conversion functions count in int.
int LengthOf(std::size_t size) {
    if (size > INT_MAX) throw std::length_error("text too long to convert");
    return static_cast<int>(size);
}

// A zero result for a non-empty text: the conversion failed.
int Checked(int size) {
    if (size == 0)
        throw std::runtime_error("code page conversion failed, error " + std::to_string(GetLastError()));
    return size;
}

}  // namespace

unsigned Active() {
    static const unsigned codePage = GetACP();
    return codePage;
}

std::string ActiveReason() { return "Windows ANSI code page"; }

std::string ToAnsi(std::u16string_view text, unsigned codePage) {
    RequireValid(codePage);
    if (text.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = LengthOf(text.size());
    const auto convert = [&](char* out, int outSize) {
        return Checked(WideCharToMultiByte(codePage, 0, wide, length, out, outSize, nullptr, nullptr));
    };
    std::string bytes(static_cast<std::size_t>(convert(nullptr, 0)), '\0');
    convert(bytes.data(), LengthOf(bytes.size()));
    return bytes;
}

std::u16string FromAnsi(std::string_view bytes, unsigned codePage) {
    RequireValid(codePage);
    if (bytes.empty()) return {};
    const int length = LengthOf(bytes.size());
    const auto convert = [&](char16_t* out, int outSize) {
        return Checked(
            MultiByteToWideChar(codePage, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(out), outSize));
    };
    std::u16string text(static_cast<std::size_t>(convert(nullptr, 0)), u'\0');
    convert(text.data(), LengthOf(text.size()));
    return text;
}

}  // namespace CodePage
