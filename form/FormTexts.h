// The main window's fixed texts and settings, one home for every window toolkit (the Qt window on
// Linux, the native window on Windows): no Qt and no Windows header here. The web pages' host
// names are configured by the build: "form/WebLinkSettings.h".
#pragma once

#include <cstddef>

namespace FormTexts {

// The language of the window's own messages: Chinese under a Chinese locale, English otherwise, as
// the skin's texts.
enum class Language { English, Chinese };

// The application object's title, the caption of its error boxes; kept apart from the caption.
inline constexpr char16_t ApplicationTitle[] = u"Quorvel字符串加密解密器";
// The window's caption as designed; FormCreate appends the version text to it.
inline constexpr char16_t DesignCaption[] = u"Quorvel字符串加密解密器";

// The text boxes' initial texts: a prompt line and its line break, ordinary text, not a placeholder.
inline constexpr char16_t ContentPrompt[] = u"请输入需要加密的文本内容...\r\n";  // Memo1
inline constexpr char16_t ResultPrompt[] = u"请输入需要解密的文本内容...\r\n";   // Memo2

// Bytes of text that each box's replaced documents (what Ctrl+Z goes back to) may hold together,
// beyond the newest one, which is always kept.
inline constexpr std::size_t ReplacedTextBudget = std::size_t{64} << 20;

}  // namespace FormTexts
