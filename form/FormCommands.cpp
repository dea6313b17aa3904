#include "form/FormCommands.h"

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>

#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"
#include "cipher/Wipe.h"
#include "codepage/CodePageTable.h"
#include "codepage/Utf16.h"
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

// The key refused, when a character of it can't be written in the code page so that it reads back
// the same: keys that differ there would be one key.
template <class Outcome>
std::optional<Outcome> KeyRefused(std::u16string_view key, std::string_view keyText, unsigned codePage,
                                  FormTexts::Language language, Command command) {
    const FormMessages::KeyLosses losses = LostCharacters::InKey(key, keyText, codePage);
    if (losses.count == 0) return std::nullopt;
    return Outcome{.text = {},
                   .written = false,
                   .message = FormMessages::KeyRefused(language, command, losses, codePage)};
}

template <class Outcome>
Outcome Cancelled() {
    return Outcome{.text = {}, .written = false, .message = {}, .cancelled = true};
}

// Tells the steps' progress over a command's stages, each an equal share, and whether to go on.
class Progress {
public:
    Progress(const Steps& steps, int stages) : steps_(steps), stages_(stages) {}
    // `done` of `total` of `stage` (from 0) are done. False when the command is to stop.
    bool Tell(int stage, std::size_t done, std::size_t total) {
        const double share = (stage + (total == 0 ? 1.0 : double(done) / double(total))) / stages_;
        if (steps_.progress && share > told_) steps_.progress(told_ = share);
        return !steps_.stop.stop_requested();
    }

private:
    const Steps& steps_;
    int stages_;
    double told_ = 0;
};

// The end of the piece of UTF-16 text that starts at `at`: `size` units on, or fewer so that no
// surrogate pair is split, but at least one character.
std::size_t PieceEnd(std::u16string_view text, std::size_t at, std::size_t size) {
    const std::size_t end =
        CodePage::CharacterStart(text, std::min(text.size(), at + std::max<std::size_t>(size, 1)));
    return end > at ? end : std::min(text.size(), at + 2);
}

// How many bytes at the front of `ansi` to convert as one piece: about `size`, cut where the code page
// reads no character across the cut (codepage/'s rule, the command line's too).
std::size_t AnsiPiece(std::string_view ansi, unsigned codePage, std::size_t size) {
    for (std::size_t window = std::max<std::size_t>(size, 1); window < ansi.size(); window *= 2) {
        std::size_t front = 0;
        try {
            front = CodePage::ConvertibleFront(ansi.substr(0, window), codePage, 0);
        } catch (const std::invalid_argument&) {
            return ansi.size();  // a page the table lacks (on Windows): converted whole
        }
        if (front > 0) return front;
    }
    return ansi.size();
}

// Bytes of a cipher piece: whole blocks, one for every 16 units of a conversion's piece (the cipher
// is that much slower per byte).
std::size_t CipherPiece(const Steps& steps) {
    return std::max<std::size_t>(1, steps.pieceSize / 16 / BlockSize) * BlockSize;
}

// Text that encrypt made holds no zero byte before its fill: the deciphered bytes after the first zero
// byte (at `before`) holding more than zeros mean a wrong key, or hex that isn't the ciphertext of a
// text. Only the blocks that the digits give whole count: a partly given block's bytes are noise.
// Gives up (false) when stop is requested.
bool MoreAfterZero(std::string_view digits, std::size_t before, std::string_view keyText,
                   std::stop_token stop) {
    const std::size_t wholeBlocks = digits.size() / BlockDigits, zeroBlock = before / BlockSize;
    if (zeroBlock >= wholeBlocks) return false;
    Unit_Quorvel::KeyBlock key = Unit_Quorvel::FoldKey(keyText);
    Unit_Quorvel::BuildSubkeys(key, Unit_Quorvel::ForDecryption);
    Wipe::Span(std::span(key));
    std::size_t from = before % BlockSize + 1;  // in the first block: the bytes behind the zero
    bool more = false;
    HexBlocks::ReadHexChunks(digits.substr(zeroBlock * BlockDigits, (wholeBlocks - zeroBlock) * BlockDigits),
                             [&](std::span<Unit_Quorvel::Block> blocks) {
                                 if (more || stop.stop_requested()) return;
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
                   FormTexts::Language language, const Steps& steps) {
    std::string keyText = CodePage::ToAnsi(key, codePage);
    const WipedOnExit wipeKey(keyText);
    if (auto refused = KeyRefused<HexOutcome>(key, keyText, codePage, language, Command::Encrypt))
        return *refused;
    Progress progress(steps, 2);

    // Converted and checked piece by piece: each UTF-16 unit is written on its own, a surrogate pair
    // as a whole, so the pieces give what the whole text gives.
    std::string text;
    FormMessages::TextLosses losses;
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t end = PieceEnd(content, at, steps.pieceSize);
        const std::u16string_view piece = content.substr(at, end - at);
        const std::string ansi = CodePage::ToAnsi(piece, codePage);
        LostCharacters::InText(piece, ansi, codePage, losses);
        text += ansi;
        if (!progress.Tell(0, end, content.size())) return Cancelled<HexOutcome>();
        at = end;
    }

    // Enciphered in pieces of whole blocks (the last one zero-filled, the empty text one block).
    HexOutcome outcome{.text = {}, .message = {}};
    outcome.text.reserve(BlockDigits * std::max<std::size_t>(1, HexBlocks::BlocksFor(text.size())));
    const std::size_t cipherPiece = CipherPiece(steps);
    std::size_t at = 0;
    do {
        outcome.text += Unit_Quorvel::EncryptToHex(std::string_view(text).substr(at, cipherPiece), keyText);
        at = std::min(text.size(), at + cipherPiece);
        if (!progress.Tell(1, at, text.size())) return Cancelled<HexOutcome>();
    } while (at < text.size());
    if (losses.count > 0) outcome.message = FormMessages::TextLost(language, losses, codePage);
    return outcome;
}

TextOutcome Decrypt(std::u16string_view hex, std::u16string_view key, unsigned codePage,
                    FormTexts::Language language, const Steps& steps) {
    std::string keyText = CodePage::ToAnsi(key, codePage);
    const WipedOnExit wipeKey(keyText);
    if (auto refused = KeyRefused<TextOutcome>(key, keyText, codePage, language, Command::Decrypt))
        return *refused;
    Progress progress(steps, 3);

    HexDigits::Reader reader(codePage);
    reader.Result().digits.reserve(hex.size());
    for (std::size_t at = 0; at < hex.size();) {
        const std::size_t end = PieceEnd(hex, at, steps.pieceSize);
        if (!reader.Add(hex.substr(at, end - at))) break;
        if (!progress.Tell(0, end, hex.size())) return Cancelled<TextOutcome>();
        at = end;
    }
    const HexDigits::Reading& reading = reader.Result();
    if (const auto& bad = reading.bad)
        return {
            .text = {},
            .written = false,
            .message = FormMessages::NotHex(language, bad->character, bad->offset, bad->line, bad->column)};

    // Deciphered in pieces of whole blocks, up to the first zero byte. Running out of memory here is
    // told, as anywhere in the command (the cipher's own DecryptFromHex would give the empty text).
    std::string text;
    text.reserve((reading.digits.size() + 1) / 2);
    {
        Unit_Quorvel::KeyBlock keyBlock = Unit_Quorvel::FoldKey(keyText);
        Unit_Quorvel::BuildSubkeys(keyBlock, Unit_Quorvel::ForDecryption);
        Wipe::Span(std::span(keyBlock));
    }
    const std::size_t digitPiece = 2 * CipherPiece(steps);
    for (std::size_t at = 0; at < reading.digits.size(); at += digitPiece) {
        const std::string_view piece = std::string_view(reading.digits).substr(at, digitPiece);
        const bool whole = HexBlocks::AppendDeciphered(piece, Unit_Quorvel::CipherBlocks, text) ==
                           HexBlocks::Deciphered::Whole;
        if (!progress.Tell(1, at + piece.size(), reading.digits.size())) return Cancelled<TextOutcome>();
        if (!whole) break;
    }

    std::u16string message;
    const std::size_t digits = reading.digits.size();
    if (MoreAfterZero(reading.digits, text.size(), keyText, steps.stop))
        message = FormMessages::WrongKey(language, text.size(),
                                         (digits + BlockDigits - 1) / BlockDigits * BlockSize);
    if (steps.stop.stop_requested()) return Cancelled<TextOutcome>();
    if (digits % BlockDigits != 0)
        message += (message.empty() ? u"" : u"\n\n") + FormMessages::NotWholeBlocks(language, digits);

    TextOutcome outcome{.text = {}, .message = std::move(message)};
    outcome.text.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = std::string_view(text).substr(at);
        const std::size_t piece = AnsiPiece(rest, codePage, steps.pieceSize);
        outcome.text += CodePage::FromAnsi(rest.substr(0, piece), codePage);
        at += piece;
        if (!progress.Tell(2, at, text.size())) return Cancelled<TextOutcome>();
    }
    progress.Tell(2, 1, 1);
    return outcome;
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
