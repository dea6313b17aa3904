// What the window tells the user, in English or Chinese: the one home of these texts, for every
// window toolkit. Each function gives the whole message, ready for a message box.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "form/FormTexts.h"

namespace FormMessages {

using FormTexts::Language;

enum class Command { Encrypt, Decrypt };

// A key character that the code page can't write so that it reads back the same.
struct LostKeyCharacter {
    std::size_t position;       // in the key, in characters from 1
    std::size_t questionMarks;  // how many "?" the code page writes for it; 0: a similar character
};

// How many messages list at most: the first few characters, or places in the key.
constexpr std::size_t ListedAtMost = 5;

// The characters of a text that won't come back after encryption and decryption.
struct TextLosses {
    std::size_t count = 0;        // characters, each time one stands in the text
    std::vector<char32_t> first;  // the first different ones, at most ListedAtMost
    bool moreKinds = false;       // others besides those
    bool unwritable = false;      // some are characters that the code page can't write
    bool nul = false;             // some are NULs, at which decryption cuts the text
};

// The key's characters that the code page can't write so that they read back the same.
struct KeyLosses {
    std::size_t count = 0;                // of the key's characters
    std::size_t keyLength = 0;            // characters of the key
    std::vector<LostKeyCharacter> first;  // at most ListedAtMost
};

// The key is refused. Names the places of its characters that the code page can't write, never the
// characters (the key box is masked), and says what an earlier version took the key for.
std::u16string KeyRefused(Language language, Command command, const KeyLosses& losses, unsigned codePage);

// The text was encrypted, but some of its characters won't come back.
std::u16string TextLost(Language language, const TextLosses& losses, unsigned codePage);

// The hex can't be read: `character` at `offset` (characters before it), `line` and `column` from 1.
std::u16string NotHex(Language language, char32_t character, std::size_t offset, std::size_t line,
                      std::size_t column);

// A zero byte after `before` of `total` deciphered bytes with more text after it.
std::u16string WrongKey(Language language, std::size_t before, std::size_t total);
// `digits` that are not whole 8-byte blocks.
std::u16string NotWholeBlocks(Language language, std::size_t digits);

// The error box's texts for failures that carry no message of their own.
std::u16string OutOfMemory(Language language);
std::u16string UnknownError(Language language);

// A paste's characters that a text box took as line breaks: `names` lists them (as U+XXXX), `count`
// is how many stood in the text.
std::u16string PastedLineSeparators(Language language, std::u16string_view names, std::size_t count);

// A key with a NUL in it is refused; the key box keeps its key.
std::u16string KeyNulRefused(Language language);

// What a long command shows while it runs ("Encrypting…"), and the caption of its cancel button.
std::u16string Working(Language language, Command command);
std::u16string Cancel(Language language);
// What a big paste shows while the box takes it in ("Pasting…").
std::u16string Pasting(Language language);
// What a big copy or cut shows while the box's selection is joined ("Copying…", "Cutting…").
std::u16string Copying(Language language);
std::u16string Cutting(Language language);

// "'ש' (U+05E9)"; a character that shows nothing (a control character, a lone surrogate, a blank)
// by its number alone.
std::u16string Shown(char32_t character);

}  // namespace FormMessages
