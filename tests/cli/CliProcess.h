// Runs a program as its own process, the way a shell would, with an environment of the test's
// choosing: standard input from a file or a pipe, standard output and error gathered.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace CliProcess {

enum class Feed { File, Pipe };  // a regular file has a size, a pipe doesn't

struct Result {
    int exitStatus = -1;  // -1 when the program didn't exit normally
    int signal = 0;       // the signal that ended it, if one did
    std::string out;
    std::string err;
};

struct Run {
    std::vector<std::string> arguments;    // program first
    std::vector<std::string> environment;  // "NAME=value", the whole environment
    std::string input;
    Feed feed = Feed::File;
    std::filesystem::path workingFolder = std::filesystem::temp_directory_path();
    std::vector<int> closed = {};               // of descriptors 0-2, those the program starts without
    std::filesystem::path appendedOutput = {};  // when set, standard output appends to this file
};

Result Start(const Run& run);

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// A program started with standard input from a pipe that the test writes and closes when it
// likes (run.input and run.feed are not used), for signals sent while it runs.
class Running {
public:
    explicit Running(const Run& run);
    ~Running();  // kills the program if it still runs
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    int Pid() const { return pid_; }
    void Write(std::string_view bytes);  // to its standard input
    void CloseInput();
    Result Wait();

private:
    TemporaryFolder outputs_;  // its standard output and error
    int pid_ = -1;
    int input_ = -1;
};

std::string ReadFile(const std::filesystem::path& path);

// `strings` as execve takes argv and envp: a pointer to each, then nullptr. They point into
// `strings`, so keep it unchanged while they are used.
std::vector<char*> Pointers(const std::vector<std::string>& strings);

}  // namespace CliProcess
