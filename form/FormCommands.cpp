#include "form/FormCommands.h"

#include "cipher/Unit_Quorvel.h"
#include "cipher/Wipe.h"

namespace FormCommands {
namespace {

// Wipes a copy of the key when it goes out of scope, however the command ends.
class WipedOnExit {
public:
    explicit WipedOnExit(std::string& secret) : secret_(secret) {}
    ~WipedOnExit() { Wipe::String(secret_); }
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;

private:
    std::string& secret_;
};

}  // namespace

HexOutcome Encrypt(std::u16string_view content, std::u16string_view key, unsigned codePage,
                   FormTexts::Language) {
    std::string keyText = CodePage::ToAnsi(key, codePage);
    const WipedOnExit wipeKey(keyText);
    return {.text = Unit_Quorvel::EncryptToHex(CodePage::ToAnsi(content, codePage), keyText), .message = {}};
}

TextOutcome Decrypt(std::u16string_view hex, std::u16string_view key, unsigned codePage,
                    FormTexts::Language) {
    std::string keyText = CodePage::ToAnsi(key, codePage);
    const WipedOnExit wipeKey(keyText);
    return {.text = CodePage::FromAnsi(Unit_Quorvel::DecryptFromHex(CodePage::ToAnsi(hex, codePage), keyText),
                                       codePage),
            .message = {}};
}

std::u16string AdjustLineBreaks(std::u16string_view text) {
    std::u16string adjusted;
    adjusted.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit != u'\r' && unit != u'\n') {
            adjusted += unit;
            continue;
        }
        adjusted += u"\r\n";
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;  // already CR LF
    }
    return adjusted;
}

std::u16string Caption(std::u16string_view designCaption, std::u16string_view versionText) {
    return std::u16string(designCaption) + std::u16string(versionText);
}

std::u16string WebAddress(std::string_view host, std::u16string_view versionText) {
    return u"http://" + std::u16string(host.begin(), host.end()) + u"/?qq=Quorvel" +
           std::u16string(versionText);
}

}  // namespace FormCommands
