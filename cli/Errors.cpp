#include "Errors.h"

#include <cerrno>
#include <cstring>

namespace QuorvelCli {

void ThrowSystemError(const std::string& what) { throw Failure(what + ": " + std::strerror(errno)); }

}  // namespace QuorvelCli
