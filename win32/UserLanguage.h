// The language of the window's own texts (messages, the caption buttons' hints): Chinese where
// Windows speaks Chinese to the user, English otherwise, as the Qt window's rule.
#pragma once

#include <windows.h>

#include "form/FormTexts.h"

inline FormTexts::Language UserLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? FormTexts::Language::Chinese
                                                                     : FormTexts::Language::English;
}
