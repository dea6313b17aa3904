// Names and numbers of the code pages that CodePage converts, as given to --code-page.
#pragma once

#include <optional>
#include <string_view>

namespace QuorvelCli {

// The code page for a number ("936") or a name in any case ("GBK", "cp936", "windows-1252",
// "UTF-8"); nothing for one that CodePage can't convert.
std::optional<unsigned> CodePageByName(std::string_view nameOrNumber);

}  // namespace QuorvelCli
