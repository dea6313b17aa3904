// A progress line on standard error: bytes done, rate, and time left when the size is known.
// Shown with --progress, or when standard error is a terminal and the input is over 64 MiB (for
// a pipe, from the moment 64 MiB have gone through). Redrawn at most four times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace QuorvelCli {

class Progress {
public:
    static constexpr std::uint64_t LargeInput = std::uint64_t{64} << 20;

    Progress(bool asked, bool errorIsTerminal, std::optional<std::uint64_t> total);
    ~Progress();  // ends a line left open by a run that failed
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(std::uint64_t done);
    void Finish();  // the last state, and a line break

private:
    void Draw();

    bool shown_;
    bool wanted_;  // for inputs that prove large
    bool finished_ = false;
    std::optional<std::uint64_t> total_;
    std::uint64_t done_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace QuorvelCli
