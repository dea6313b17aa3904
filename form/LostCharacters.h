// The characters that won't come back from the cipher: those of a text that the code page can't
// write so that they read back the same, and NULs, at which decryption cuts the text (the window
// tells of them); and those of a key that the code page can't write so (the window refuses such a
// key). The rule itself is codepage/RoundTrip.h's, the command line's too.
#pragma once

#include <string_view>

#include "form/FormMessages.h"

namespace LostCharacters {

// Adds the losses of `text` to `losses`; `ansi` is what CodePage::ToAnsi made of it. A long text may
// come in pieces, each cut where no surrogate pair is split: the losses add up to the whole text's.
void InText(std::u16string_view text, std::string_view ansi, unsigned codePage,
            FormMessages::TextLosses& losses);

// `ansiKey` is what CodePage::ToAnsi made of `key`. Every copy of the key made here is wiped.
FormMessages::KeyLosses InKey(std::u16string_view key, std::string_view ansiKey, unsigned codePage);

}  // namespace LostCharacters
