// Lists of words in one text, separated by single blanks, as the code-page tables keep names and
// locale patterns.
#pragma once

#include <algorithm>
#include <string_view>

namespace CodePage {

// Whether `matches` holds for a word of the list.
template <typename Match>
bool AnyWord(std::string_view list, Match matches) {
    while (!list.empty()) {
        const std::size_t blank = std::min(list.find(' '), list.size());
        if (matches(list.substr(0, blank))) return true;
        list.remove_prefix(std::min(blank + 1, list.size()));
    }
    return false;
}

}  // namespace CodePage
