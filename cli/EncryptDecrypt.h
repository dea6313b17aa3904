// Encryption and decryption of a whole input, piece by piece in bounded memory, giving what
// EncryptToHex and DecryptFromHex give for the whole text at once: ECB makes 8-byte blocks
// independent, so each piece is cut at a block boundary.
#pragma once

#include <string_view>

#include "Input.h"
#include "Output.h"
#include "Progress.h"
#include "TextConversion.h"

namespace QuorvelCli {

// The hex ciphertext as one line: uppercase, then a line feed.
void Encrypt(Input& input, Conversion& toAnsi, std::string_view key, Output& output, Progress& progress);

// Throws Failure for hex text that can't be read, having written nothing to `output`.
void Decrypt(Input& input, Conversion& fromAnsi, std::string_view key, Output& output, Progress& progress);

}  // namespace QuorvelCli
