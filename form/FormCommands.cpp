#include "form/FormCommands.h"

#include <algorithm>
#include <array>
#include <cstdint>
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
std::optional<Streamed> KeyRefused(std::u16string_view key, std::string_view keyText, unsigned codePage,
                                   FormTexts::Language language, Command command) {
    const FormMessages::KeyLosses losses = LostCharacters::InKey(key, keyText, codePage);
    if (losses.count == 0) return std::nullopt;
    return Streamed{.text = {},
                    .written = false,
                    .message = FormMessages::KeyRefused(language, command, losses, codePage)};
}

Streamed Cancelled() { return Streamed{.text = {}, .written = false, .message = {}, .cancelled = true}; }

// The cipher's subkeys for one direction, from the key text; the folded key is wiped.
void BuildSubkeys(std::string_view keyText, std::uint8_t direction) {
    Unit_Quorvel::KeyBlock key = Unit_Quorvel::FoldKey(keyText);
    Unit_Quorvel::BuildSubkeys(key, direction);
    Wipe::Span(std::span(key));
}

// Tells the steps' progress as the share of the units read, of about `total`, and whether to go on.
// The total is an estimate: the share stops at 1, which only the end tells for sure.
class Progress {
public:
    Progress(const Steps& steps, std::size_t total) : steps_(steps), total_(total) {}
    // About `read` units are read. False when the command is to stop.
    bool Tell(double read) {
        if (total_ > 0) Show(std::min(1.0, read / double(total_)));
        return !steps_.stop.stop_requested();
    }
    void End() { Show(1.0); }

private:
    void Show(double share) {
        if (steps_.progress && share > told_) steps_.progress(told_ = share);
    }

    const Steps& steps_;
    std::size_t total_;
    double told_ = 0;
};

// Bytes of a cipher piece: whole blocks, one for every 16 units of a conversion's piece (the cipher
// is that much slower per byte).
std::size_t CipherPiece(const Steps& steps) {
    return std::max<std::size_t>(1, steps.pieceSize / 16 / BlockSize) * BlockSize;
}

// Works through `size` bytes or digits of what a piece of `units` units gave, `step` at a time:
// `work(at, size)`, the progress told between steps as if the piece were read so far after `read`.
// False when the command is to stop.
template <class Work>
bool InSteps(std::size_t size, std::size_t step, Progress& progress, std::size_t read, std::size_t units,
             Work&& work) {
    for (std::size_t at = 0; at < size;) {
        const std::size_t next = std::min(size, at + step);
        work(at, next - at);
        at = next;
        if (!progress.Tell(double(read) + double(units) * double(at) / double(size))) return false;
    }
    return true;
}

// Hands on a box's pieces cut so that none splits a surrogate pair: a high surrogate that ends a
// piece is held back and goes with the next piece's first unit. A false `use(piece)` stops the reading.
template <class Use>
void InWholeCharacters(const TextPieces& pieces, Use&& use) {
    std::array<char16_t, 2> held{};
    bool holding = false;
    for (std::u16string_view piece = pieces(); !piece.empty(); piece = pieces()) {
        if (holding) {
            holding = false;
            held[1] = piece.front();
            const std::size_t units = CodePage::IsLowSurrogate(piece.front()) ? 2 : 1;
            if (!use(std::u16string_view(held.data(), units))) return;
            piece.remove_prefix(units - 1);
        }
        if (!piece.empty() && CodePage::IsHighSurrogate(piece.back())) {
            held[0] = piece.back();
            holding = true;
            piece.remove_suffix(1);
        }
        if (!piece.empty() && !use(piece)) return;
    }
    if (holding) use(std::u16string_view(held.data(), 1));
}

// Enciphers whole blocks (or the last one, zero-filled) and gives their hex to the sink.
void GiveHex(std::string_view bytes, std::string& hex, const std::function<void(std::string_view)>& sink) {
    hex.clear();
    HexBlocks::AppendEncipheredHex(bytes, Unit_Quorvel::CipherBlocks, hex);
    sink(hex);
}

// The deciphered text as it comes, converted to UTF-16 for the sink: bytes at the end that a
// double-byte code page could read together with the next byte wait for it (codepage/'s rule, the
// command line's too), so the pieces give what the whole text gives.
class TextToSink {
public:
    TextToSink(unsigned codePage, const std::function<void(std::u16string_view)>& sink)
        : codePage_(codePage), sink_(sink), known_(Known(codePage)) {}
    void Add(std::string_view bytes) { held_ += bytes; }
    // Gives what converts now; a few bytes may wait for more.
    void Give() {
        if (known_) Give(CodePage::ConvertibleFront(held_, codePage_, 0));
    }
    void End() { Give(held_.size()); }

private:
    // Whether the code page table has the page; a page it lacks (on Windows) is converted whole at the end.
    static bool Known(unsigned codePage) {
        try {
            CodePage::PageOf(codePage);
            return true;
        } catch (const std::invalid_argument&) {
            return false;
        }
    }
    void Give(std::size_t front) {
        if (front == 0) return;
        sink_(CodePage::FromAnsi(std::string_view(held_).substr(0, front), codePage_));
        held_.erase(0, front);
    }

    unsigned codePage_;
    const std::function<void(std::u16string_view)>& sink_;
    bool known_;
    std::string held_;
};

// Deciphers digits as they come and gives the text up to the first zero byte. Text that encrypt made
// holds nothing but its fill after that zero: the blocks after it are deciphered on until one holds
// more, which means a wrong key, or hex that isn't the ciphertext of a text.
class Deciphering {
public:
    explicit Deciphering(TextToSink& text) : text_(text) {}
    // Whole blocks' digits, or the last digits (fewer than a block's): only blocks that the digits
    // give whole count for what follows the zero, a partly given block's bytes being noise.
    void Add(std::string_view digits, bool last) {
        if (Done(last)) return;  // the digits need not be read
        HexBlocks::ReadHexChunks(digits, [&](std::span<Unit_Quorvel::Block> blocks) {
            if (Done(last)) return;
            Unit_Quorvel::CipherBlocks(blocks);
            const std::string_view bytes(reinterpret_cast<const char*>(blocks.data()), blocks.size_bytes());
            std::size_t from = 0;
            if (!cut_) {
                const std::size_t zero = std::min(bytes.find('\0'), bytes.size());
                text_.Add(bytes.substr(0, zero));
                textSize_ += zero;
                if (zero == bytes.size()) return;
                cut_ = true;
                from = zero + 1;
            }
            moreAfterZero_ = !last && bytes.find_first_not_of('\0', from) != bytes.npos;
        });
    }
    std::size_t TextSize() const { return textSize_; }
    bool MoreAfterZero() const { return moreAfterZero_; }

private:
    // Nothing more to learn: the key is known wrong, or the last digits can only be fill.
    bool Done(bool last) const { return moreAfterZero_ || (cut_ && last); }

    TextToSink& text_;
    std::size_t textSize_ = 0;
    bool cut_ = false, moreAfterZero_ = false;
};

// A whole-view command through its streamed form `run(pieces, size, steps, sink)`: the view in pieces,
// the result collected. Its room grows by an estimate of the whole result from what came for the
// share told so far, as a big result that grew by doubling would hold up to twice its size. Kept only
// when written.
template <class Outcome, class Run>
Outcome Whole(std::u16string_view box, const Steps& steps, Run&& run) {
    Outcome outcome{.text = {}, .message = {}};
    double done = 0;
    Steps telling = steps;
    telling.progress = [&](double share) {
        done = share;
        if (steps.progress) steps.progress(share);
    };
    using Piece = std::basic_string_view<typename decltype(outcome.text)::value_type>;
    const auto collect = [&](Piece piece) {
        const std::size_t needed = outcome.text.size() + piece.size();
        if (needed > outcome.text.capacity() && done > 0)
            outcome.text.reserve(
                std::max(needed, static_cast<std::size_t>(double(outcome.text.size()) / done * 1.03)));
        outcome.text += piece;
    };
    Streamed streamed = run(PiecesOf(box, steps.pieceSize), box.size(), telling, collect);
    if (!streamed.written) {
        outcome.text.clear();
        outcome.text.shrink_to_fit();
    }
    outcome.written = streamed.written;
    outcome.message = std::move(streamed.message);
    outcome.cancelled = streamed.cancelled;
    return outcome;
}

}  // namespace

TextPieces PiecesOf(std::u16string_view text, std::size_t size) {
    return [text, size = std::max<std::size_t>(size, 1), at = std::size_t{0}]() mutable {
        const std::u16string_view piece = text.substr(at, size);
        at += piece.size();
        return piece;
    };
}

Streamed Encrypt(const TextPieces& content, std::size_t contentSize, std::u16string_view key,
                 unsigned codePage, FormTexts::Language language, const Steps& steps,
                 const std::function<void(std::string_view)>& hexSink) {
    std::string keyText = CodePage::ToAnsi(key, codePage);
    const WipedOnExit wipeKey(keyText);
    if (auto refused = KeyRefused(key, keyText, codePage, language, Command::Encrypt)) return *refused;
    BuildSubkeys(keyText, Unit_Quorvel::ForEncryption);
    Progress progress(steps, contentSize);

    // Each UTF-16 unit is written on its own, a surrogate pair as a whole, so the pieces give what the
    // whole text gives. Whole blocks are enciphered as soon as they are there.
    FormMessages::TextLosses losses;
    std::string held, hex;  // held: the bytes not yet enciphered, fewer than a block between pieces
    std::size_t read = 0, bytes = 0;
    const std::size_t cipherPiece = CipherPiece(steps);
    InWholeCharacters(content, [&](std::u16string_view piece) {
        const std::string ansi = CodePage::ToAnsi(piece, codePage);
        LostCharacters::InText(piece, ansi, codePage, losses);
        bytes += ansi.size();
        held += ansi;
        const std::size_t blocks = held.size() / BlockSize * BlockSize;
        const bool goOn =
            InSteps(blocks, cipherPiece, progress, read, piece.size(), [&](std::size_t at, std::size_t size) {
                GiveHex(std::string_view(held).substr(at, size), hex, hexSink);
            });
        held.erase(0, blocks);
        read += piece.size();
        return goOn && progress.Tell(double(read));
    });
    if (steps.stop.stop_requested()) return Cancelled();  // stopped, or the pieces ended at the stop

    // The last block zero-filled; the empty text is one block.
    if (bytes == 0) held.assign(HexBlocks::EmptyTextBlock, BlockSize);
    if (!held.empty()) GiveHex(held, hex, hexSink);
    progress.End();
    Streamed outcome{.text = {}, .message = {}};
    if (losses.count > 0) outcome.message = FormMessages::TextLost(language, losses, codePage);
    return outcome;
}

Streamed Decrypt(const TextPieces& hex, std::size_t hexSize, std::u16string_view key, unsigned codePage,
                 FormTexts::Language language, const Steps& steps,
                 const std::function<void(std::u16string_view)>& textSink) {
    std::string keyText = CodePage::ToAnsi(key, codePage);
    const WipedOnExit wipeKey(keyText);
    if (auto refused = KeyRefused(key, keyText, codePage, language, Command::Decrypt)) return *refused;
    BuildSubkeys(keyText, Unit_Quorvel::ForDecryption);
    Progress progress(steps, hexSize);

    // The digits are deciphered as whole blocks come; the reader keeps the rest (fewer than a block's).
    HexDigits::Reader reader(codePage);
    std::string& digits = reader.Result().digits;
    TextToSink text(codePage, textSink);
    Deciphering deciphering(text);
    std::size_t read = 0, digitCount = 0;
    const std::size_t digitPiece = 2 * CipherPiece(steps);
    InWholeCharacters(hex, [&](std::u16string_view piece) {
        if (!reader.Add(piece)) return false;  // a bad character: the rest is not read
        const std::size_t blocks = digits.size() / BlockDigits * BlockDigits;
        const bool goOn =
            InSteps(blocks, digitPiece, progress, read, piece.size(), [&](std::size_t at, std::size_t size) {
                deciphering.Add(std::string_view(digits).substr(at, size), false);
                text.Give();
            });
        digits.erase(0, blocks);
        digitCount += blocks;
        read += piece.size();
        return goOn && progress.Tell(double(read));
    });
    if (steps.stop.stop_requested()) return Cancelled();  // stopped, or the pieces ended at the stop
    if (const auto& bad = reader.Result().bad)
        return Streamed{
            .text = {},
            .written = false,
            .message = FormMessages::NotHex(language, bad->character, bad->offset, bad->line, bad->column)};
    digitCount += digits.size();
    deciphering.Add(digits, true);
    text.End();

    Streamed outcome{.text = {}, .message = {}};
    if (deciphering.MoreAfterZero())
        outcome.message = FormMessages::WrongKey(language, deciphering.TextSize(),
                                                 (digitCount + BlockDigits - 1) / BlockDigits * BlockSize);
    if (digitCount % BlockDigits != 0)
        outcome.message +=
            (outcome.message.empty() ? u"" : u"\n\n") + FormMessages::NotWholeBlocks(language, digitCount);
    progress.End();
    return outcome;
}

HexOutcome Encrypt(std::u16string_view content, std::u16string_view key, unsigned codePage,
                   FormTexts::Language language, const Steps& steps) {
    return Whole<HexOutcome>(
        content, steps,
        [&](const TextPieces& pieces, std::size_t size, const Steps& telling, const auto& sink) {
            return Encrypt(pieces, size, key, codePage, language, telling, sink);
        });
}

TextOutcome Decrypt(std::u16string_view hex, std::u16string_view key, unsigned codePage,
                    FormTexts::Language language, const Steps& steps) {
    return Whole<TextOutcome>(
        hex, steps, [&](const TextPieces& pieces, std::size_t size, const Steps& telling, const auto& sink) {
            return Decrypt(pieces, size, key, codePage, language, telling, sink);
        });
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
