#include "Output.h"

#include <attr/libattr.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <span>

#include "FileDescriptor.h"
#include "Interruption.h"
#include "StandardStreams.h"
#include "cli/Errors.h"

namespace QuorvelCli {
namespace {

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

struct stat StatusOf(int fd, const std::string& name) {
    struct stat status {};
    if (fstat(fd, &status) != 0) ThrowSystemError(name);
    return status;
}

// Whether `fd` is the regular file at `path`.
bool IsRegularFileAt(int fd, const std::string& path) {
    struct stat atPath {
    }, open{};
    return stat(path.c_str(), &atPath) == 0 && fstat(fd, &open) == 0 && S_ISREG(open.st_mode) &&
           SameFile(atPath, open);
}

FileDescriptor ConnectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return FileDescriptor();
    }
    path.copy(address.sun_path, path.size());
    FileDescriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.IsOpen() &&
        connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        connection = FileDescriptor();
        errno = error;
    }
    return connection;
}

// The existing target, opened for writing (a socket: connected to). Not open when there is no such
// file, or only a symbolic link that leads nowhere.
FileDescriptor OpenTarget(const std::string& path) {
    FileDescriptor target(open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (target.IsOpen() || errno == ENOENT) return target;
    struct stat status {};
    if (errno == ENXIO && stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) {
        target = ConnectTo(path);
        if (target.IsOpen()) return target;
    }
    ThrowSystemError(path);
}

// The mode a file keeps when its content is replaced: without set-user-ID and set-group-ID.
mode_t ModeForNewContent(mode_t mode) { return mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID); }

// Regular file `fd` written over from its start with the `size` bytes that `write` gives, then cut
// to that size. The disk space is set aside first where the file system can, so that a full disk
// stops the run before the file is touched. The signals that end the program wait until the file
// is whole: ended in between, it would hold the start of the result and the old file's tail.
template <typename Write>
void OverwriteInPlace(int fd, off_t size, const std::string& name, Write write) {
    if (size > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        ThrowSystemError(name);
    const HeldSignals held;
    if (lseek(fd, 0, SEEK_SET) != 0) ThrowSystemError(name);
    write();
    if (ftruncate(fd, size) != 0) ThrowSystemError(name);
    // A write by root keeps the set-user-ID and set-group-ID bits, which the new content doesn't earn.
    // (Another user's write clears them itself, but for set-group-ID without group execute, which
    // marks a file for locking, not a program; only the owner may change that.)
    const mode_t mode = StatusOf(fd, name).st_mode;
    if (ModeForNewContent(mode) != (mode & 07777) && fchmod(fd, ModeForNewContent(mode)) != 0 &&
        errno != EPERM)
        ThrowSystemError(name);
    if (fsync(fd) != 0) ThrowSystemError(name);
}

// A result held until Commit(), then written: in memory up to HeldInMemory bytes, and past that in
// an unlinked temporary file in $TMPDIR (or /tmp), so memory stays bounded whatever the size and
// nothing is left on disk by a run that dies.
class HeldUntilCommit : public Output {
public:
    static constexpr std::size_t HeldInMemory = 4 << 20;

    // Written through standard stream `stream` at Commit().
    HeldUntilCommit(int stream, std::string name) : stream_(stream), name_(std::move(name)) {}
    // Written to `owned` at Commit(); `inPlace`: a regular file, written over from its start.
    HeldUntilCommit(FileDescriptor owned, std::string name, bool inPlace = false)
        : owned_(std::move(owned)), name_(std::move(name)), inPlace_(inPlace) {}

    void Write(std::string_view bytes) override {
        size_ += static_cast<off_t>(bytes.size());
        if (!spool_.IsOpen() && memory_.size() + bytes.size() <= HeldInMemory) {
            memory_.append(bytes);
            return;
        }
        if (!spool_.IsOpen()) {
            OpenSpool();
            WriteAll(spool_.Get(), memory_, SpoolName());
            std::string().swap(memory_);
        }
        WriteAll(spool_.Get(), bytes, SpoolName());
    }

    void Commit() override {
        const int fd = Target();
        if (inPlace_)
            OverwriteInPlace(fd, size_, name_, [&] { CopyTo(fd); });
        else
            CopyTo(fd);
        owned_.Close(name_);
    }

    int StandardStream() const override { return stream_; }
    bool WritesInto(const std::string& path) const override { return IsRegularFileAt(Target(), path); }

private:
    static std::string Folder() {
        const char* tmpdir = std::getenv("TMPDIR");
        return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    }
    static std::string SpoolName() { return "temporary file in " + Folder(); }

    void OpenSpool() {
        spool_ = FileDescriptor(open(Folder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (spool_.IsOpen()) return;
        // File systems without O_TMPFILE: a named file, unlinked at once.
        std::string name = Folder() + "/quorvel-cli-XXXXXX";
        spool_ = FileDescriptor(mkostemp(name.data(), O_CLOEXEC));
        if (!spool_.IsOpen()) ThrowSystemError(SpoolName());
        unlink(name.c_str());
    }

    void CopyTo(int fd) {
        if (!spool_.IsOpen()) return WriteAll(fd, memory_, name_);
        CopyAll(spool_.Get(), SpoolName(), fd, name_);
    }

    int Target() const { return stream_ >= 0 ? stream_ : owned_.Get(); }

    int stream_ = -1;       // the standard stream written through, or -1 for `owned_`
    FileDescriptor owned_;  // the target opened for the result
    std::string name_;
    bool inPlace_ = false;
    off_t size_ = 0;
    std::string memory_;
    FileDescriptor spool_;
};

// Removes from `fd` the extended attributes that `reference` lacks: a new file takes the default
// access list of its folder, which must not open the replaced file wider than it was.
bool DropAttributesNotIn(int reference, int fd) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size <= 0) return size == 0 || errno == ENOTSUP;
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = flistxattr(fd, names.data(), names.size());
    if (got < 0) return false;
    for (const char* name = names.data(); name < names.data() + got; name += std::strlen(name) + 1) {
        if (fgetxattr(reference, name, nullptr, 0) >= 0 || errno != ENODATA) continue;
        if (fremovexattr(fd, name) != 0) return false;
    }
    return true;
}

// Every extended attribute (the access list among them) but those that the system's xattr.conf
// says never to copy, such as a file system's own bookkeeping, and the program's capabilities,
// which the kernel drops on a write as it drops the set-user-ID bit: the new content earns none.
int CopiedAttribute(const char* name, struct error_context* context) {
    return std::strcmp(name, "security.capability") != 0 &&
           attr_copy_action(name, context) != ATTR_ACTION_SKIP;
}

// Owner, group, extended attributes and mode of `replaced` given to `fd`; false when the system
// doesn't allow one of them.
bool CarryAttributes(int replaced, int fd, const std::string& path) {
    const struct stat status = StatusOf(replaced, path);
    return fchown(fd, status.st_uid, status.st_gid) == 0 &&
           attr_copy_fd(path.c_str(), replaced, path.c_str(), fd, CopiedAttribute, nullptr) == 0 &&
           DropAttributesNotIn(replaced, fd) && fchmod(fd, ModeForNewContent(status.st_mode)) == 0;
}

// Whether the name `path` can be given to another file: not when a file is mounted on it (a bind
// mount), nor in a folder that keeps each file to its owner (sticky, as /tmp) when neither the file
// nor the folder is the user's.
bool Renamable(const std::string& path) {
    struct stat folder {
    }, name{};
    if (stat(FolderOf(path).c_str(), &folder) != 0 || lstat(path.c_str(), &name) != 0) return false;
    if (S_ISLNK(name.st_mode)) return true;  // the link is replaced
    struct statx mount {};
    const bool mounted =
        folder.st_dev != name.st_dev ||
        (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &mount) == 0 &&
         (mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0);
    const uid_t user = geteuid();
    const bool keptFromUser =
        (folder.st_mode & S_ISVTX) != 0 && user != 0 && name.st_uid != user && folder.st_uid != user;
    return !mounted && !keptFromUser;
}

// The file the result is built in beside the target: unnamed where the system has O_TMPFILE and
// /proc to name it later, so that not even SIGKILL leaves it behind; otherwise named
// ".quorvel-cli-XXXXXX" from the start and removed when the run fails or a signal ends it. Not
// open (errno set) when the folder takes no new file.
class Draft {
public:
    explicit Draft(const std::string& path) : folder_(FolderOf(path)) {
        fd_ = FileDescriptor(open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (fd_.IsOpen() && access(SelfLink().c_str(), F_OK) == 0) return;
        fd_ = FileDescriptor();
        name_ = folder_ + "/.quorvel-cli-XXXXXX";
        const HeldSignals held;                                   // until its removal is in place
        fd_ = FileDescriptor(mkostemp(name_.data(), O_CLOEXEC));  // mode 0600 while it is written
        if (fd_.IsOpen())
            RemoveOnSignal(name_.c_str());
        else
            Forget();
    }
    ~Draft() {
        if (!name_.empty()) unlink(name_.c_str());
        Forget();
    }
    Draft(const Draft&) = delete;
    Draft& operator=(const Draft&) = delete;

    int Get() const { return fd_.Get(); }
    bool IsOpen() const { return fd_.IsOpen(); }

    // Flushed to disk, the draft takes the name `path`; false (errno set) when the rename fails.
    bool Place(const std::string& path) {
        if (fsync(fd_.Get()) != 0) ThrowSystemError(path);
        if (name_.empty()) Name(path);
        if (rename(name_.c_str(), path.c_str()) != 0) return false;
        name_.clear();
        Forget();
        // The rename itself reaches the disk with the folder.
        const FileDescriptor folder(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.IsOpen()) fsync(folder.Get());
        return true;
    }

private:
    std::string SelfLink() const { return "/proc/self/fd/" + std::to_string(fd_.Get()); }

    // Keeps errno for the caller's message.
    void Forget() {
        const int error = errno;
        name_.clear();
        ForgetRemoval();
        errno = error;
    }

    // Gives the unnamed draft a name in its folder, for the rename that follows.
    void Name(const std::string& path) {
        static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device device;
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = folder_ + "/.quorvel-cli-XXXXXX";
            for (char& letter : std::span(name_).last(6)) letter = Letters[device() % (sizeof Letters - 1)];
            const HeldSignals held;  // until its removal is in place
            if (linkat(AT_FDCWD, SelfLink().c_str(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return RemoveOnSignal(name_.c_str());
            if (errno != EEXIST) break;
        }
        Forget();
        ThrowSystemError(path + ": can't name the finished file");
    }

    std::string folder_;
    FileDescriptor fd_;
    std::string name_;  // while it has one
};

// A new file, or a regular file replaced whole by the draft (see OutputTo).
class ReplacedFile : public Output {
public:
    // `target`: the regular file replaced, open for writing, its attributes already carried over
    // to the draft once; none for a new file.
    ReplacedFile(const std::string& path, FileDescriptor target, std::unique_ptr<Draft> draft)
        : path_(path), target_(std::move(target)), draft_(std::move(draft)) {}

    void Write(std::string_view bytes) override { WriteAll(draft_->Get(), bytes, path_); }

    void Commit() override {
        if (!target_.IsOpen()) {
            if (fchmod(draft_->Get(), ModeForNewFile()) != 0) ThrowSystemError(path_);
            if (!draft_->Place(path_)) ThrowSystemError(path_);
            return;
        }
        struct stat named {};
        if (stat(path_.c_str(), &named) != 0 || !SameFile(named, StatusOf(target_.Get(), path_)))
            throw Failure(path_ + ": replaced by another file while the result was made; left as it is");
        // Again now that the draft is written, which cleared its set-user-ID and set-group-ID bits.
        if (!CarryAttributes(target_.Get(), draft_->Get(), path_)) return WriteInPlace();
        if (draft_->Place(path_)) return;
        if (errno != EBUSY && errno != EPERM && errno != EACCES && errno != EXDEV) ThrowSystemError(path_);
        WriteInPlace();  // the name can't be given to the draft after all
    }

    bool WritesInto(const std::string& path) const override {
        return target_.IsOpen() && IsRegularFileAt(target_.Get(), path);
    }

private:
    void WriteInPlace() {
        const off_t size = StatusOf(draft_->Get(), path_).st_size;
        const int target = target_.Get();
        OverwriteInPlace(target, size, path_, [&] { CopyAll(draft_->Get(), path_, target, path_); });
        target_.Close(path_);
    }

    std::string path_;
    FileDescriptor target_;
    std::unique_ptr<Draft> draft_;
};

// The standard stream `fd`, as the target; `target` is that stream's file as -o named it, opened
// for writing, or none for "-".
std::unique_ptr<Output> ThroughStandardStream(int fd, FileDescriptor target = {}) {
    const std::string name = StandardStreamName(fd);
    if (WasClosed(fd)) throw Failure(name + " is closed: the result has nowhere to go");
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) != O_RDONLY) return std::make_unique<HeldUntilCommit>(fd, name);
    // Standard input (or another stream opened for reading only) that is a device such as
    // /dev/null or a terminal: written as opened.
    if (target.IsOpen() && !S_ISREG(StatusOf(target.Get(), name).st_mode))
        return std::make_unique<HeldUntilCommit>(std::move(target), name);
    throw Failure(name + " is open only for reading: the result has nowhere to go");
}

// The kernel's protected_regular rule, whatever the machine's setting: in a sticky folder that others
// may write (/tmp), a file owned by neither the user nor the folder's owner may have been put there
// for the user to write into. Opened without O_CREAT, as here, the kernel would not stop it.
void RefuseAPlantedFile(const std::string& path, int target) {
    struct stat folder {};
    const struct stat file = StatusOf(target, path);
    if (stat(FolderOf(path).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0 ||
        (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || file.st_uid == geteuid() ||
        file.st_uid == folder.st_uid)
        return;
    throw Failure(path +
                  ": another user's file in a sticky folder that others may write (such as /tmp): not "
                  "written, since anyone may have put it there; have its owner remove it, or write it "
                  "with the shell's '>' where the system allows that");
}

// A regular file that exists: replaced by a draft where it can be, else written in place.
std::unique_ptr<Output> RegularFile(const std::string& path, FileDescriptor target) {
    RefuseAPlantedFile(path, target.Get());
    if (Renamable(path)) {
        auto draft = std::make_unique<Draft>(path);
        if (draft->IsOpen() && CarryAttributes(target.Get(), draft->Get(), path))
            return std::make_unique<ReplacedFile>(path, std::move(target), std::move(draft));
    }
    return std::make_unique<HeldUntilCommit>(std::move(target), path, true);
}

}  // namespace

std::unique_ptr<Output> OutputTo(const std::optional<std::string>& path) {
    if (!path || *path == "-") return ThroughStandardStream(STDOUT_FILENO);
    FileDescriptor target = OpenTarget(*path);
    if (!target.IsOpen()) {  // a new file
        auto draft = std::make_unique<Draft>(*path);
        if (!draft->IsOpen()) ThrowSystemError(*path + ": can't make a temporary file beside it");
        return std::make_unique<ReplacedFile>(*path, FileDescriptor(), std::move(draft));
    }
    const struct stat status = StatusOf(target.Get(), *path);
    if (const int stream = StandardStreamOf(status); stream >= 0)
        return ThroughStandardStream(stream, std::move(target));
    if (S_ISREG(status.st_mode)) return RegularFile(*path, std::move(target));
    return std::make_unique<HeldUntilCommit>(std::move(target), *path);
}

}  // namespace QuorvelCli
