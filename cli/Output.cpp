/*
 * Takes a run's result piece by piece and delivers it in one go at the end. OutputTo() examines
 * the target and picks one of two ways: a regular or new file is built in the target's folder and
 * renamed into place, while standard output, devices and sockets get a held copy that is sent on
 * at the end. In both, Commit() comes once, after the last Write(), and the destructor clears up
 * whether or not it was reached. Failures are reported from errno, so code that must clean up
 * before reporting keeps its value.
 */
#include "Output.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <span>

#include "Errors.h"
#include "Interruption.h"
#include "StandardStreams.h"

namespace QuorvelCli {
namespace {

// write() may take only part of the bytes, as with pipes and sockets, so the loop drops what went
// out and offers the rest. A signal that interrupts it before any byte went is no failure.
void WriteAll(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) ThrowSystemError(name);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// "a.txt" gives ".", "/a.txt" gives "/" and "out/a.txt" gives "out". The temporary file has to be
// in this folder because rename() can't cross file systems.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == path.npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return path.substr(slash == path.npos ? 0 : slash + 1);
}

// umask() tells the old mask only while setting a new one, so the mask is put back at once. A mask
// of 022 gives 0666 & ~022 = 0644.
mode_t ModeForNewFile() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A target that is no regular file, opened for writing: a socket is connected to, the rest opened.
int OpenForWriting(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte must remain for the ending zero, which the zeroed address supplies: with the 108
    // bytes Linux has here, the longest path is 107.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close() may change errno, and the caller reports why connect() failed.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// An inode number is unique only within its device, so both must match.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A name beside the target for the finished result, ".NAME.XXXXXX", that no file has yet.
std::string FreshName(const std::string& path) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::string name = FolderOf(path) + "/." + BaseName(path) + ".XXXXXX";
    // Overwrites the six X; the - 1 keeps the array's ending zero out of the choice.
    for (char& letter : std::span(name).last(6)) letter = Letters[device() % (sizeof Letters - 1)];
    return name;
}

// While temporary_ is empty the file has no name and vanishes when fd_ is closed; once it is set,
// the destructor must unlink that name unless committed_ says the rename took it away.
class ReplacedFile : public Output {
public:
    explicit ReplacedFile(const std::string& path) : path_(path) {
        fd_ = open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0) return;
        // File systems without O_TMPFILE: a named file, removed when the run fails or a signal
        // ends it.
        temporary_ = FolderOf(path) + "/." + BaseName(path) + ".XXXXXX";
        fd_ = mkostemp(temporary_.data(), O_CLOEXEC);  // mode 0600 while it is written
        if (fd_ < 0) ThrowSystemError(path + ": can't make a temporary file beside it");
        RemoveOnSignal(temporary_.c_str());
    }

    // The path is forgotten only after unlink(), so a signal between the two still removes the
    // file.
    ~ReplacedFile() override {
        if (fd_ >= 0) close(fd_);
        if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
        ForgetRemoval();
    }

    void Write(std::string_view bytes) override { WriteAll(fd_, bytes, path_); }

    // The order matters: owner, then mode, then fsync(), so that the contents are on disk before
    // the target's name leads to them. A throw before the rename leaves the target as it was.
    void Commit() override {
        struct stat replaced {};
        if (stat(path_.c_str(), &replaced) == 0) {
            // Owner and group as they were, where permitted: a user who isn't root can give the
            // file only a group of their own.
            if (fchown(fd_, replaced.st_uid, replaced.st_gid) != 0) (void)!fchown(fd_, -1, replaced.st_gid);
            // Comes after fchown(), which may clear the set-user-ID and set-group-ID bits. The
            // mask 07777 keeps these and the permissions and drops the file type.
            if (fchmod(fd_, replaced.st_mode & 07777) != 0) ThrowSystemError(path_);
        } else if (fchmod(fd_, ModeForNewFile()) != 0) {
            ThrowSystemError(path_);
        }
        if (fsync(fd_) != 0) ThrowSystemError(path_);
        if (temporary_.empty()) Name();
        const int fd = fd_;
        // Given up before close(), so that the destructor doesn't close the same number again if
        // this throws.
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
    // Gives the unnamed file a name beside the target, for the rename that follows.
    void Name() {
        // linkat() doesn't overwrite an existing file, so the target's name can't be given
        // directly. The /proc entry is a link to the open file, hence AT_SYMLINK_FOLLOW.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary_ = FreshName(path_);
            // Registered before the link is made, so that at no moment does the file have a name a
            // signal would leave behind.
            RemoveOnSignal(temporary_.c_str());
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
            // Only a name already taken is worth another try.
            if (errno != EEXIST) break;
        }
        const int error = errno;
        // Emptied so that the destructor doesn't unlink a name this object never created.
        temporary_.clear();
        ForgetRemoval();
        errno = error;
        ThrowSystemError(path_ + ": can't name the finished file");
    }

    std::string path_;
    std::string temporary_;  // the named file, while there is one
    int fd_ = -1;
    bool committed_ = false;
};

// The result is in one place at a time: all in memory_ while spool_ is -1, and all in the spool
// once that is open.
class Held : public Output {
public:
    Held(int fd, const std::string& name, std::size_t memoryLimit)
        : fd_(fd), name_(name), memoryLimit_(memoryLimit) {}
    ~Held() override {
        if (spool_ >= 0) close(spool_);
    }

    void Write(std::string_view bytes) override {
        // Exactly memoryLimit_ bytes still stay in memory; one more opens the spool.
        if (spool_ < 0 && memory_.size() + bytes.size() <= memoryLimit_) {
            memory_.append(bytes);
            return;
        }
        if (spool_ < 0) {
            OpenSpool();
            WriteAll(spool_, memory_, SpoolName());
            // Swapping with an empty string gives the buffer back, where clear() would keep it
            // allocated.
            std::string().swap(memory_);
        }
        WriteAll(spool_, bytes, SpoolName());
    }

    void Commit() override {
        // fd differs from fd_ only when it was opened here, and only then is it closed here; a
        // descriptor passed in stays open.
        int fd = fd_;
        if (fd < 0) {
            fd = OpenForWriting(name_);
            if (fd < 0) ThrowSystemError(name_);
        }
        try {
            CopyTo(fd);
        } catch (...) {
            if (fd != fd_) close(fd);
            throw;
        }
        if (fd != fd_ && close(fd) != 0) ThrowSystemError(name_);
    }

    bool IsStandardOutput() const override { return fd_ == STDOUT_FILENO; }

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

    void CopyTo(int fd) {
        if (spool_ < 0) return WriteAll(fd, memory_, name_);
        // Writing left the offset at the spool's end.
        if (lseek(spool_, 0, SEEK_SET) != 0) ThrowSystemError(SpoolName());
        // Inside the kernel where it can (sendfile: one copy fewer, no buffer of ours), else, from
        // where that stopped, through a buffer.
        for (;;) {
            // With a null offset sendfile() reads from and moves the spool's own offset, so the
            // read() loop below goes on without losing or repeating a byte. A result of 0 means
            // the spool is used up.
            const ssize_t sent = sendfile(fd, spool_, nullptr, 1 << 30);
            if (sent > 0 || (sent < 0 && errno == EINTR)) continue;
            if (sent == 0) return;
            if (errno == EINVAL || errno == ENOSYS) break;  // not between these two files
            ThrowSystemError(name_);
        }
        std::array<char, 1 << 18> piece;
        for (;;) {
            const ssize_t got = read(spool_, piece.data(), piece.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) ThrowSystemError(SpoolName());
            if (got == 0) break;
            WriteAll(fd, std::string_view(piece.data(), static_cast<std::size_t>(got)), name_);
        }
    }

    int fd_;  // -1: open name_ at Commit()
    std::string name_;
    std::size_t memoryLimit_;
    std::string memory_;
    int spool_ = -1;
};

std::unique_ptr<Output> StandardOutput() {
    if (WasClosed(STDOUT_FILENO)) throw Failure("standard output is closed: the result has nowhere to go");
    return HeldOutput(STDOUT_FILENO, "standard output");
}

}  // namespace

std::unique_ptr<Output> OutputTo(const std::optional<std::string>& path) {
    if (!path || *path == "-") return StandardOutput();
    struct stat target {};
    if (stat(path->c_str(), &target) != 0) {
        if (errno != ENOENT) ThrowSystemError(*path);
        return std::make_unique<ReplacedFile>(*path);  // a new file (or a dangling link, replaced)
    }
    struct stat standardOutput {};
    // Compared by device and inode, so it doesn't matter which path was given. If output is
    // redirected to the very file named, a rename would leave descriptor 1 on the old one.
    if (!WasClosed(STDOUT_FILENO) && fstat(STDOUT_FILENO, &standardOutput) == 0 &&
        SameFile(target, standardOutput))
        return StandardOutput();
    // stat() succeeded, so the reason for refusing a folder has to be set by hand.
    if (S_ISDIR(target.st_mode)) errno = EISDIR;
    // A rename needs write permission on the folder only, so a read-only target must be refused
    // here. AT_EACCESS asks for the effective user, the one that opening a file goes by.
    if (S_ISDIR(target.st_mode) || faccessat(AT_FDCWD, path->c_str(), W_OK, AT_EACCESS) != 0)
        ThrowSystemError(*path);
    if (!S_ISREG(target.st_mode)) return HeldOutput(-1, *path);
    return std::make_unique<ReplacedFile>(*path);
}

std::unique_ptr<Output> HeldOutput(int fd, const std::string& name, std::size_t memoryLimit) {
    return std::make_unique<Held>(fd, name, memoryLimit);
}

}  // namespace QuorvelCli
