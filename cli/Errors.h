// The two ways a run fails, by exit status: 1 for a failure while working (a file that can't be
// read, bad hex), 2 for a command line that is wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace QuorvelCli {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message, int exitStatus = 1)
        : std::runtime_error(message), exitStatus_(exitStatus) {}
    int ExitStatus() const { return exitStatus_; }

private:
    int exitStatus_;
};

class UsageError : public Failure {
public:
    explicit UsageError(const std::string& message) : Failure(message, 2) {}
};

// A failed system call: "<what>: <strerror(errno)>".
[[noreturn]] void ThrowSystemError(const std::string& what);

// "quorvel-cli: warning: <message>" on standard error; the run goes on.
void Warn(const std::string& message);
// "quorvel-cli: note: <message>": something done that the user may not expect, and no fault.
void Note(const std::string& message);

}  // namespace QuorvelCli
