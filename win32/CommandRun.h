// CommandRun — one encrypt or decrypt command's work on a thread of its own
// (FormCommands::CommandThread), so that the window goes on answering (repaints, the desktop,
// screen readers, Escape) while it works through a big text. The work touches no control: the window
// reads the boxes before the run and writes the result after it, on its own thread, when the run's
// end message comes.
//
// Only one run may exist at a time: the cipher's work storage is module-wide.
#pragma once

#include <windows.h>

#include "form/CommandThread.h"

class CommandRun {
public:
    using Finish = FormCommands::CommandThread::Finish;
    using Work = FormCommands::CommandThread::Work;

    // Posted to the window once the work has ended.
    static constexpr UINT EndedMessage = WM_APP + 1;

    // Starts `work` at once; its end is posted to `window`.
    CommandRun(HWND window, Work work);
    // Destroyed: the work is asked to stop, and waited for.
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    // Waits up to `milliseconds` for the work to end; whether it has.
    bool WaitForEnd(DWORD milliseconds) const;
    bool HasEnded() const { return thread_.HasEnded(); }
    // Asks the work to stop (Escape, the cancel button, closing the window); it stops between two
    // pieces of the text.
    void Cancel() { thread_.Cancel(); }
    // The share of the work done, 0 to 1.
    double Done() const { return thread_.Done(); }
    // Once ended (or waiting for it): the outcome's finish; rethrows what the work threw (running
    // out of memory, as a rule).
    Finish Result() { return thread_.Result(); }

private:
    // Set when the work has ended, for WaitForEnd; closed with the run.
    struct EndedEvent {
        EndedEvent();
        ~EndedEvent();
        EndedEvent(const EndedEvent&) = delete;
        EndedEvent& operator=(const EndedEvent&) = delete;
        HANDLE handle;
    };

    EndedEvent ended_;
    FormCommands::CommandThread thread_;  // last: stopped and joined before the event is closed
};
