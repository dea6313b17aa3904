#include "Output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "Errors.h"
#include "Interruption.h"

namespace QuorvelCli {
namespace {

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) ThrowSystemError(name);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == path.npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t ModeForNewFile() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

class ReplacedFile : public Output {
public:
    explicit ReplacedFile(const std::string& path) : path_(path) {
        const auto slash = path.rfind('/');
        temporary_ = FolderOf(path) + "/." + path.substr(slash == path.npos ? 0 : slash + 1) + ".XXXXXX";
        fd_ = mkostemp(temporary_.data(), O_CLOEXEC);  // mode 0600 while it is written
        if (fd_ < 0) ThrowSystemError(path + ": can't make a temporary file beside it");
        RemoveOnSignal(temporary_.c_str());
    }

    ~ReplacedFile() override {
        if (fd_ >= 0) close(fd_);
        if (!committed_) unlink(temporary_.c_str());
        ForgetRemoval();
    }

    void Write(std::string_view bytes) override { WriteAll(fd_, bytes, path_); }

    void Commit() override {
        struct stat replaced {};
        const mode_t mode = stat(path_.c_str(), &replaced) == 0 ? replaced.st_mode & 07777 : ModeForNewFile();
        if (fchmod(fd_, mode) != 0 || fsync(fd_) != 0) ThrowSystemError(path_);
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) ThrowSystemError(path_);
        if (rename(temporary_.c_str(), path_.c_str()) != 0) ThrowSystemError(path_);
        committed_ = true;
        // The rename itself reaches the disk with the folder.
        const int folder = open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    }

private:
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

class Streamed : public Output {
public:
    void Write(std::string_view bytes) override { WriteAll(STDOUT_FILENO, bytes, "standard output"); }
    void Commit() override {}
};

class Held : public Output {
public:
    explicit Held(std::size_t memoryLimit) : memoryLimit_(memoryLimit) {}
    ~Held() override {
        if (spool_ >= 0) close(spool_);
    }

    void Write(std::string_view bytes) override {
        if (spool_ < 0 && memory_.size() + bytes.size() <= memoryLimit_) {
            memory_.append(bytes);
            return;
        }
        if (spool_ < 0) {
            OpenSpool();
            WriteAll(spool_, memory_, SpoolName());
            std::string().swap(memory_);
        }
        WriteAll(spool_, bytes, SpoolName());
    }

    void Commit() override {
        if (spool_ < 0) {
            WriteAll(STDOUT_FILENO, memory_, "standard output");
            return;
        }
        if (lseek(spool_, 0, SEEK_SET) != 0) ThrowSystemError(SpoolName());
        std::array<char, 1 << 18> piece;
        for (;;) {
            const ssize_t got = read(spool_, piece.data(), piece.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) ThrowSystemError(SpoolName());
            if (got == 0) break;
            WriteAll(STDOUT_FILENO, std::string_view(piece.data(), static_cast<std::size_t>(got)),
                     "standard output");
        }
    }

private:
    static std::string Folder() {
        const char* tmpdir = std::getenv("TMPDIR");
        return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    }
    static std::string SpoolName() { return "temporary file in " + Folder(); }

    void OpenSpool() {
        spool_ = open(Folder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (spool_ >= 0) return;
        // File systems without O_TMPFILE: a named file, unlinked at once.
        std::string name = Folder() + "/quorvel-cli-XXXXXX";
        spool_ = mkostemp(name.data(), O_CLOEXEC);
        if (spool_ < 0) ThrowSystemError(SpoolName());
        unlink(name.c_str());
    }

    std::size_t memoryLimit_;
    std::string memory_;
    int spool_ = -1;
};

}  // namespace

std::unique_ptr<Output> FileOutput(const std::string& path) { return std::make_unique<ReplacedFile>(path); }
std::unique_ptr<Output> StreamedStandardOutput() { return std::make_unique<Streamed>(); }
std::unique_ptr<Output> HeldStandardOutput(std::size_t memoryLimit) {
    return std::make_unique<Held>(memoryLimit);
}

}  // namespace QuorvelCli
