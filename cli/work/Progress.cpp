/*
 * Update stores the byte count and redraws one line on stderr at intervals; Finish draws it a last
 * time, whatever the interval, and ends it. Both leave the text to Draw, which uses the stored
 * count and the average rate since construction. After Finish, the destructor adds no second line
 * break.
 */
#include "Progress.h"

#include <cmath>
#include <cstdio>

namespace QuorvelCli {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto RedrawEvery = std::chrono::milliseconds(250);

double MiB(std::uint64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

}  // namespace

Progress::Progress(bool asked, bool errorIsTerminal, std::optional<std::uint64_t> total)
    : shown_(asked || (errorIsTerminal && total && *total > LargeInput)),
      wanted_(errorIsTerminal && !total),
      total_(total) {}

Progress::~Progress() {
    if (shown_ && !finished_) std::fputc('\n', stderr);
}

void Progress::Update(std::uint64_t done) {
    done_ = done;
    // Once set, shown_ stays set, so a line that appears mid-run is kept.
    if (!shown_ && wanted_ && done > LargeInput) shown_ = true;
    if (!shown_) return;
    const auto now = Clock::now();
    if (now - lastDrawn_ < RedrawEvery) return;
    lastDrawn_ = now;
    Draw();
}

void Progress::Finish() {
    if (!shown_ || finished_) return;
    Draw();
    std::fputc('\n', stderr);
    finished_ = true;
}

void Progress::Draw() {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    const double rate = seconds > 0 ? MiB(done_) / seconds : 0;  // MiB/s
    char line[160];
    int length = std::snprintf(line, sizeof line, "\r%.1f MiB", MiB(done_));
    if (total_) length += std::snprintf(line + length, sizeof line - length, " of %.1f MiB", MiB(*total_));
    length += std::snprintf(line + length, sizeof line - length, ", %.1f MiB/s", rate);
    // Without the last test the unsigned subtraction would wrap once done_ passes the total. With
    // 100 MiB left at 8 MiB/s, 12.5 seconds round to 13: "0:13 left".
    if (total_ && rate > 0 && *total_ >= done_) {
        const long left = std::lround(MiB(*total_ - done_) / rate);
        length +=
            std::snprintf(line + length, sizeof line - length, ", %ld:%02ld left", left / 60, left % 60);
    }
    std::fprintf(stderr, "%s   ", line);  // the blanks clear what a longer line left
    std::fflush(stderr);
}

}  // namespace QuorvelCli
