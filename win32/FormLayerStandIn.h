// STAND-IN, to be deleted when the shared form layer (form/FormCommands.h, form/FormTexts.h) is
// merged: the few of its functions and texts that the window calls, with the same names, so that
// the window is written against the layer's interface already.
#pragma once

#include <string>
#include <string_view>

#include "cipher/Unit_Quorvel.h"
#include "codepage/CodePage.h"

namespace FormCommands {

struct Outcome {
    std::u16string text;
    bool written = true;
    std::u16string message;
};

inline Outcome Encrypt(std::u16string_view content, std::u16string_view key,
                       unsigned codePage = CodePage::Active()) {
    const std::string hex =
        Unit_Quorvel::EncryptToHex(CodePage::ToAnsi(content, codePage), CodePage::ToAnsi(key, codePage));
    return {std::u16string(hex.begin(), hex.end()), true, {}};
}

inline Outcome Decrypt(std::u16string_view hex, std::u16string_view key,
                       unsigned codePage = CodePage::Active()) {
    return {CodePage::FromAnsi(Unit_Quorvel::DecryptFromHex(CodePage::ToAnsi(hex, codePage),
                                                            CodePage::ToAnsi(key, codePage)),
                               codePage),
            true,
            {}};
}

inline std::u16string Caption(std::u16string_view designCaption, std::u16string_view versionText) {
    return std::u16string(designCaption) + std::u16string(versionText);
}

inline std::u16string WebAddress(std::u16string_view host, std::u16string_view versionText) {
    return u"http://" + std::u16string(host) + u"/?qq=Quorvel" + std::u16string(versionText);
}

}  // namespace FormCommands

namespace FormTexts {

inline constexpr std::u16string_view ApplicationTitle = u"Quorvel字符串加密解密器";
inline constexpr std::u16string_view ContentPrompt = u"请输入需要加密的文本内容...\r\n";
inline constexpr std::u16string_view ResultPrompt = u"请输入需要解密的文本内容...\r\n";
inline constexpr std::u16string_view OutOfMemory = u"Out of memory";
inline constexpr std::u16string_view UnknownError = u"Unknown error";
inline constexpr std::u16string_view UpdateHost = u"update.quorvel.example";
inline constexpr std::u16string_view SiteHost = u"www.quorvel.example";

}  // namespace FormTexts
