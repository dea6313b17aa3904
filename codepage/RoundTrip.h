// Whether text comes back the same when written in a code page and read back: the rule by which the
// command line refuses a text or key, and the window warns of a text or refuses a key. "Comes back
// the same" is decided by converting there and back (ToAnsi, then FromAnsi), so the rule follows
// whatever the conversions do: a character written as the page's default character or as a similar
// one (best fit) does not come back.
#pragma once

#include <cstddef>
#include <string_view>

namespace CodePage {

// Where `text` and what it reads back as (`back`) first differ, npos when nowhere: everything
// before it came back whole, so the character that starts there is the first one lost. A surrogate
// pair counts as one character: the place is that of its first unit.
std::size_t FirstLost(std::u16string_view text, std::u16string_view back);

// Whether the code page writes one character (one unit, or a surrogate pair) so that it reads back
// the same.
bool Holds(std::u16string_view character, unsigned codePage);

// The characters of UTF-16 text: a surrogate pair counts once, a lone surrogate once.
std::size_t CharacterCount(std::u16string_view text);

}  // namespace CodePage
