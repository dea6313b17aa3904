/*
 * Reports trouble either by throwing a Failure or by printing one prefixed line on standard error.
 */
#include "Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace QuorvelCli {

// Reads errno, so call it before anything else can overwrite the value.
void ThrowSystemError(const std::string& what) { throw Failure(what + ": " + std::strerror(errno)); }

void Warn(const std::string& message) { std::fprintf(stderr, "quorvel-cli: warning: %s\n", message.c_str()); }

void Note(const std::string& message) { std::fprintf(stderr, "quorvel-cli: note: %s\n", message.c_str()); }

}  // namespace QuorvelCli
