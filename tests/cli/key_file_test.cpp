// What a key file's bytes give as the key: all of them but one trailing line break.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/Errors.h"
#include "cli/KeySource.h"

namespace {

using namespace std::string_literals;
using QuorvelCli::KeyFromFileBytes;

struct Case {
    std::string fileBytes;
    std::string key;
};

const Case Cases[] = {
    {"", ""},
    {"\n", ""},
    {"\r\n", ""},
    {"key", "key"},
    {"key\n", "key"},
    {"key\r\n", "key"},
    {"key\n\n", "key\n"},  // only one line break goes
    {"key\r\n\r\n", "key\r\n"},
    {"key\n\r\n", "key\n"},
    {"key\r", "key\r"},  // a lone carriage return is part of the key
    {"key\n\r", "key\n\r"},
    {"\r\r\n", "\r"},
    {" key \t\n", " key \t"},  // blanks are kept
    {"k\0y\n"s, "k\0y"s},      // zero bytes are kept
    {"\xFF\xFE\r\n", "\xFF\xFE"},
};

TEST(KeyFile, DropsOneTrailingLineBreakAndKeepsEverythingElse) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << "file bytes \"" << c.fileBytes << "\"");
        EXPECT_EQ(KeyFromFileBytes(c.fileBytes), c.key);
    }
}

// A file written in a temporary folder, removed at the end of the test.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& bytes) {
        const int fd = mkstemp(path_.data());
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    ~TemporaryFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_ = testing::TempDir() + "quorvel-key-XXXXXX";
};

TEST(KeyFile, ReadKeyFileDropsTheLineBreakAtTheEndOfTheFileOnly) {
    // 5000 bytes come in two reads, with a line break at the end of the first.
    const std::string longKey = std::string(4095, 'k') + "\n" + std::string(903, 'y');
    const Case files[] = {
        {"secret\r\n", "secret"},
        {"two\nlines\n\n", "two\nlines\n"},
        {longKey + "\r\n", longKey},
        {longKey, longKey},
    };
    for (const Case& c : files) {
        const TemporaryFile file(c.fileBytes);
        EXPECT_EQ(QuorvelCli::ReadKeyFile(file.Path()).View(), c.key);
    }
}

// The 1 MiB limit is on the key: the line break that ends the file doesn't count.
TEST(KeyFile, TheLimitOfOneMebibyteLeavesOutTheLineBreak) {
    const std::string mebibyte(1 << 20, 'k');
    const Case accepted[] = {
        {mebibyte, mebibyte}, {mebibyte + "\n", mebibyte}, {mebibyte + "\r\n", mebibyte}};
    for (const Case& c : accepted) {
        const TemporaryFile file(c.fileBytes);
        EXPECT_EQ(QuorvelCli::ReadKeyFile(file.Path()).View(), c.key) << c.fileBytes.size() << " bytes";
    }
    for (const std::string& tooLong :
         {mebibyte + "k", mebibyte + "k\n", mebibyte + "\n\n", mebibyte + "kkk"}) {
        const TemporaryFile file(tooLong);
        EXPECT_THROW(QuorvelCli::ReadKeyFile(file.Path()), QuorvelCli::Failure) << tooLong.size() << " bytes";
    }
}

}  // namespace
