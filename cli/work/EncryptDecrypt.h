// Encryption and decryption of a whole input, piece by piece in bounded memory, giving what
// EncryptToHex and DecryptFromHex give for the whole text at once: ECB makes 8-byte blocks
// independent, so each piece is cut at a block boundary. The cipher is driven block by block
// (CipherRun), so running out of memory throws std::bad_alloc and never passes for a zero byte.
// The pieces are enciphered by `jobs` threads at once (0: one per core), and written in order.
#pragma once

#include <string_view>

#include "Progress.h"
#include "cli/io/Input.h"
#include "cli/io/Output.h"
#include "cli/text/TextConversion.h"

namespace QuorvelCli {

// The hex ciphertext as one line: uppercase, then a line feed. Throws Failure, naming the input,
// for a text that the lossless rule refuses (see Lossless.h) and, with `refuseZeroBytes`, for a
// zero byte in the ANSI text.
void Encrypt(Input& input, TextFilter& toAnsi, std::string_view key, bool refuseZeroBytes, unsigned jobs,
             Output& output, Progress& progress);

// Gives the text up to the first deciphered zero byte. Throws Failure for hex text that can't be
// read, for a text that the output's encoding can't hold (see AnsiToText), and, unless `lossy`, for
// a zero byte followed by bytes that aren't zero (a wrong key, as a rule: text never holds a zero
// byte before its fill); with `lossy` that is a warning. Warns on standard error, and goes on, when
// the digits are not whole 8-byte blocks (a hex text cut short?) and when the deciphered bytes are
// not valid text in the code page.
void Decrypt(Input& input, TextFilter& fromAnsi, std::string_view key, bool lossy, unsigned jobs,
             Output& output, Progress& progress);

}  // namespace QuorvelCli
