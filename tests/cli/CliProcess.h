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
    std::string out;
    std::string err;
};

struct Run {
    std::vector<std::string> arguments;    // program first
    std::vector<std::string> environment;  // "NAME=value", the whole environment
    std::string input;
    Feed feed = Feed::File;
    std::filesystem::path workingFolder = std::filesystem::temp_directory_path();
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

std::string ReadFile(const std::filesystem::path& path);

}  // namespace CliProcess
