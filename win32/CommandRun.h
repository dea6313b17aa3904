// CommandRun — one encrypt or decrypt command's work on a thread of its own, so that the window
// goes on answering (repaints, the desktop, screen readers, Escape) while it works through a big
// text. The work touches no control: the window reads the boxes before the run and writes the
// result after it, on its own thread, when the run's end message comes.
//
// Only one run may exist at a time: the cipher's work storage is module-wide.
#pragma once

#include <windows.h>

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "form/FormCommands.h"

class CommandRun {
public:
    // What to do with the outcome on the window's thread (write the box); gives what is to be said.
    using Finish = std::function<std::u16string()>;
    // The work, on the run's thread.
    using Work = std::function<Finish(const FormCommands::Steps&)>;

    // Posted to the window once the work has ended.
    static constexpr UINT EndedMessage = WM_APP + 1;

    // Starts `work` at once; its end is posted to `window`.
    CommandRun(HWND window, Work work);
    // Asks the work to stop and waits for it.
    ~CommandRun();
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    // Waits up to `milliseconds` for the work to end; whether it has.
    bool WaitForEnd(DWORD milliseconds) const;
    bool HasEnded() const { return WaitForEnd(0); }
    // Asks the work to stop (Escape, the cancel button, closing the window); it stops between two
    // pieces of the text.
    void Cancel() { thread_.request_stop(); }
    // The share of the work done, 0 to 1.
    double Done() const { return done_; }
    // Once ended (or waiting for it): the outcome's finish; rethrows what the work threw (running
    // out of memory, as a rule).
    Finish Result();

private:
    std::atomic<double> done_{0};
    HANDLE endedEvent_;         // set when the work has ended
    Finish finish_;             // written by the work before it ends
    std::exception_ptr error_;  // likewise
    std::jthread thread_;       // last: joined (asked to stop first) before the rest is gone
};
