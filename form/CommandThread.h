// CommandThread — a command's work on a thread of its own, for either window, so that the window
// goes on answering while the work goes through a big text. The work touches no control: it is given
// the steps (the stop, and its progress, which the window reads from Done()), and gives back what
// the window is to do with its outcome on its own thread once it has ended.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "form/FormCommands.h"

namespace FormCommands {

// How a window shows a running command: it looks at the work every WatchEvery ms, and shows its
// progress (a bar of BarSteps steps and a cancel button) once it has run ShowProgressAfter ms.
inline constexpr int WatchEvery = 50;
inline constexpr int ShowProgressAfter = 500;
inline constexpr int BarSteps = 1000;

class CommandThread {
public:
    // What to do with the outcome on the window's thread (write the box); gives what is to be said.
    using Finish = std::function<std::u16string()>;
    // The work, on the thread.
    using Work = std::function<Finish(const Steps&)>;

    // Starts `work` at once; `ended`, when given, is called on the work's thread as the work ends.
    explicit CommandThread(Work work, std::function<void()> ended = {});
    // Destroyed: the work is asked to stop, and waited for.
    CommandThread(const CommandThread&) = delete;
    CommandThread& operator=(const CommandThread&) = delete;

    // Asks the work to stop (Escape, the cancel button, closing the window); it stops between two
    // pieces of the text.
    void Cancel() { thread_.request_stop(); }
    bool HasEnded() const { return ended_; }
    // The share of the work done, 0 to 1.
    double Done() const { return done_; }
    // Waits for the work to end, however long it takes.
    void WaitForEnd();
    // Once ended (or waiting for it): the outcome's finish; rethrows what the work threw (running
    // out of memory, as a rule).
    Finish Result();

private:
    std::atomic<double> done_{0};
    std::atomic<bool> ended_{false};
    Finish finish_;             // written by the work before it ends
    std::exception_ptr error_;  // likewise
    std::jthread thread_;       // last: asked to stop and joined before the rest is gone
};

}  // namespace FormCommands
