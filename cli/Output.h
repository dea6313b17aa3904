// Where the result goes. Nothing of it shows until Commit(): a failed run leaves a file it would
// have replaced untouched and, for decryption, writes nothing to standard output.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace QuorvelCli {

class Output {
public:
    virtual ~Output() = default;  // without Commit(), drops what was written
    virtual void Write(std::string_view bytes) = 0;
    virtual void Commit() = 0;
};

// A temporary file in the target's folder, written, flushed to disk (fsync) and renamed over the
// target by Commit(); removed when the run fails or is interrupted. The file keeps the mode of the
// file it replaces; a new one gets the usual 0666 less the umask.
std::unique_ptr<Output> FileOutput(const std::string& path);

// Standard output as it comes (encryption: its input can't turn out bad halfway).
std::unique_ptr<Output> StreamedStandardOutput();

// Standard output at Commit(): the result is held in memory up to `memoryLimit` bytes, and past
// that in an unlinked temporary file in $TMPDIR (or /tmp), so memory stays bounded whatever the
// size and nothing is left on disk by a run that dies.
std::unique_ptr<Output> HeldStandardOutput(std::size_t memoryLimit = 4 << 20);

}  // namespace QuorvelCli
