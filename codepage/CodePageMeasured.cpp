// Away from Windows: the code page in force from the locale variables, the conversions from
// WindowsConversion.
#include <cstdlib>

#include "codepage/CodePage.h"
#include "codepage/WindowsConversion.h"

namespace CodePage {
namespace {

const Choice& ActiveChoice() {
    static const Choice choice =
        ForEnvironment(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    return choice;
}

}  // namespace

unsigned Active() { return ActiveChoice().codePage; }

std::string ActiveReason() { return ActiveChoice().reason; }

std::string ToAnsi(std::u16string_view text, unsigned codePage) {
    return WindowsConversion::ToAnsi(text, codePage);
}

std::u16string FromAnsi(std::string_view bytes, unsigned codePage) {
    return WindowsConversion::FromAnsi(bytes, codePage);
}

}  // namespace CodePage
