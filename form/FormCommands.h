// What the main window does between its boxes and the text cipher, written once for every window
// toolkit (the Qt window on Linux, the native window on Windows): no Qt and no Windows header here.
//
// The boxes hold UTF-16 text; the cipher works on its bytes in a Windows ANSI code page, and the
// conversions both ways are codepage/'s, the same that the command line uses.
#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

#include "codepage/CodePage.h"
#include "form/FormTexts.h"

namespace FormCommands {

// What a command leaves for the window: the written box's new text, and anything to tell the user.
template <class Text>
struct Outcome {
    Text text;            // the written box's new text (result box for encrypt, content box for decrypt)
    bool written = true;  // false: the command refused or was cancelled; the written box gets its text back
    std::u16string message;  // shown to the user after the box is written; empty: nothing to say
    bool cancelled = false;  // stopped on request, before its end: nothing written, nothing to say
};
// Encrypt's text is hex digits, ASCII, the same bytes in every ANSI code page: a window may set it
// as Latin-1 text, and a big one is never held twice as wide.
using HexOutcome = Outcome<std::string>;
using TextOutcome = Outcome<std::u16string>;

// How a command works through a big text: piece by piece, telling between pieces how far it got and
// looking whether it is to stop. It may run on a thread of its own, but only one command at a time
// (the cipher's work storage is module-wide); the texts it reads must not change while it runs.
struct Steps {
    std::stop_token stop;                  // once stop is requested, the command ends cancelled
    std::function<void(double)> progress;  // the share of the work done, 0 to 1; never falls, ends at 1
    std::size_t pieceSize = std::size_t{1} << 20;  // characters or bytes of a conversion's piece
};

// Button1Click's work: the content box's whole text (lines joined by CR LF) under the key box's
// text, in the code page, as uppercase hex text. Messages come in `language`.
HexOutcome Encrypt(std::u16string_view content, std::u16string_view key,
                   unsigned codePage = CodePage::Active(),
                   FormTexts::Language language = FormTexts::Language::English, const Steps& steps = {});
// Button2Click's work: the result box's whole text read as hex under the key, back to text.
TextOutcome Decrypt(std::u16string_view hex, std::u16string_view key, unsigned codePage = CodePage::Active(),
                    FormTexts::Language language = FormTexts::Language::English, const Steps& steps = {});

// The same commands reading their box piece by piece and giving their result as it is made, so that
// neither the box's whole text nor the whole result is held a second time (a window builds the
// written box's document from the pieces as they come).
//
// The box's text, piece by piece: each call gives the next piece, valid until the next call; an
// empty piece ends the text (or, once the steps' stop is requested, the reading: the command then
// ends cancelled). A piece may end anywhere, inside a surrogate pair or between CR and LF.
using TextPieces = std::function<std::u16string_view()>;
// A text that the caller keeps, in pieces of `size` units (at least one), cut anywhere.
TextPieces PiecesOf(std::u16string_view text, std::size_t size);
// A streamed command's outcome: its text went to the sink. Unless `written`, what the sink was
// given is to be dropped (the command refused or was cancelled after it began writing).
using Streamed = Outcome<std::monostate>;
// `contentSize`: about how many units the pieces hold in all, for the progress only.
Streamed Encrypt(const TextPieces& content, std::size_t contentSize, std::u16string_view key,
                 unsigned codePage, FormTexts::Language language, const Steps& steps,
                 const std::function<void(std::string_view)>& hexSink);
Streamed Decrypt(const TextPieces& hex, std::size_t hexSize, std::u16string_view key, unsigned codePage,
                 FormTexts::Language language, const Steps& steps,
                 const std::function<void(std::u16string_view)>& textSink);

// A text box's line-break rule: every lone CR or LF becomes CR LF, as a multi-line box holds it.
std::u16string AdjustLineBreaks(std::u16string_view text);

// FormCreate: the design's caption followed directly by the version text.
std::u16string Caption(std::u16string_view designCaption, std::u16string_view versionText);
// The web links: "http://" + host + "/?qq=Quorvel" + the version text, its blank left as it is
// (nothing escaped). Host names are ASCII (form/WebLinkSettings.h).
std::u16string WebAddress(std::string_view host, std::u16string_view versionText);

}  // namespace FormCommands
