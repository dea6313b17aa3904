// Where the key comes from: a file, an environment variable, or a prompt on the terminal. Never
// the command line, which other users can read.
#pragma once

#include <string_view>

#include "Arguments.h"
#include "Secret.h"

namespace QuorvelCli {

// The key's bytes as the user gave them, before any conversion. Throws Failure when no source can
// be used or read, when the key is longer than 1 MiB (its one line break aside) and when it is
// empty without --empty-key.
Secret ReadKey(const Options& options, bool standardInputIsTerminal);

// The bytes of a key file: all of it but ONE trailing line break ("\n" or "\r\n").
Secret ReadKeyFile(const std::string& path);

// What ReadKeyFile keeps of a file's bytes: a view of all but ONE trailing "\n" or "\r\n".
std::string_view KeyFromFileBytes(std::string_view fileBytes);

}  // namespace QuorvelCli
