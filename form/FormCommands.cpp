#include "form/FormCommands.h"

#include <span>

#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"
#include "cipher/Wipe.h"
#include "form/FormMessages.h"
#include "form/HexDigits.h"
#include "form/LostCharacters.h"

namespace FormCommands {
namespace {

using FormMessages::Command;
using HexBlocks::BlockDigits;
using HexBlocks::BlockSize;

// Wipes a copy of the key, and the cipher's subkeys built from it, when it goes out of scope,
// however the command ends.
class WipedOnExit {
public:
    explicit WipedOnExit(std::string& secret) : secret_(secret) {}
    ~WipedOnExit() {
        Wipe::String(secret_);
        Unit_Quorvel::WipeWorkStorage();
    }
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;

private:
    std::string& secret_;
};

// Why the key is refused, empty when it isn't: a character that the code page can't write so that
// it reads back the same would make keys that differ there one key.
std::u16string KeyRefusal(std::u16string_view key, std::string_view keyText, unsigned codePage,
                          FormTexts::Language language, Command command) {
    const FormMessages::KeyLosses losses = LostCharacters::InKey(key, keyText, codePage);
    return losses.count == 0 ? std::u16string()
                             : FormMessages::KeyRefused(language, command, losses, codePage);
}

// Text that encrypt made holds no zero byte before its fill: the deciphered bytes after the first zero
// byte (at `before`) holding more than zeros mean a wrong key, or hex that isn't the ciphertext of a
// text. Only the blocks that the digits give whole count: a partly given block's bytes are noise.
bool MoreAfterZero(std::string_view digits, std::size_t before, std::string_view keyText) {
    const std::size_t wholeBlocks = digits.size() / BlockDigits, zeroBlock = before / BlockSize;
    if (zeroBlock >= wholeBlocks) return false;
    Unit_Quorvel::KeyBlock key = Unit_Quorvel::FoldKey(keyText);
    Unit_Quorvel::BuildSubkeys(key, Unit_Quorvel::ForDecryption);
    Wipe::Span(std::span(key));
    std::size_t from = before % BlockSize + 1;  // in the first block: the bytes behind the zero
    bool more = false;
    HexBlocks::ReadHexChunks(digits.substr(zeroBlock * BlockDigits, (wholeBlocks - zeroBlock) * BlockDigits),
                             [&](std::span<Unit_Quorvel::Block> blocks) {
                                 if (more) return;
                                 Unit_Quorvel::CipherBlocks(blocks);
                                 const std::string_view bytes(reinterpret_cast<const char*>(blocks.data()),
                                                              blocks.size_bytes());
                                 more = bytes.find_first_not_of('\0', from) != bytes.npos;
                                 from = 0;
                             });
    return more;
}

}  // namespace

HexOutcome Encrypt(std::u16string_view content, std::u16string_view key, unsigned codePage,
                   FormTexts::Language language) {
    std::string keyText = CodePage::ToAnsi(key, codePage);
    const WipedOnExit wipeKey(keyText);
    if (std::u16string refusal = KeyRefusal(key, keyText, codePage, language, Command::Encrypt);
        !refusal.empty())
        return {.text = {}, .written = false, .message = std::move(refusal)};

    const std::string text = CodePage::ToAnsi(content, codePage);
    const FormMessages::TextLosses losses = LostCharacters::InText(content, text, codePage);
    HexOutcome outcome{.text = Unit_Quorvel::EncryptToHex(text, keyText), .message = {}};
    if (losses.count > 0) outcome.message = FormMessages::TextLost(language, losses, codePage);
    return outcome;
}

TextOutcome Decrypt(std::u16string_view hex, std::u16string_view key, unsigned codePage,
                    FormTexts::Language language) {
    std::string keyText = CodePage::ToAnsi(key, codePage);
    const WipedOnExit wipeKey(keyText);
    if (std::u16string refusal = KeyRefusal(key, keyText, codePage, language, Command::Decrypt);
        !refusal.empty())
        return {.text = {}, .written = false, .message = std::move(refusal)};

    const HexDigits::Reading reading = HexDigits::Read(hex, codePage);
    if (const auto& bad = reading.bad)
        return {
            .text = {},
            .written = false,
            .message = FormMessages::NotHex(language, bad->character, bad->offset, bad->line, bad->column)};

    const std::string text = Unit_Quorvel::DecryptFromHex(reading.digits, keyText);
    std::u16string message;
    const std::size_t digits = reading.digits.size();
    if (MoreAfterZero(reading.digits, text.size(), keyText))
        message = FormMessages::WrongKey(language, text.size(),
                                         (digits + BlockDigits - 1) / BlockDigits * BlockSize);
    if (digits % BlockDigits != 0)
        message += (message.empty() ? u"" : u"\n\n") + FormMessages::NotWholeBlocks(language, digits);
    return {.text = CodePage::FromAnsi(text, codePage), .message = std::move(message)};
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
