/*
 * Runs a command's work on a thread whose end both sets an event, for waiting, and posts a message
 * to the window.
 */
#include "CommandRun.h"

#include <stdexcept>
#include <utility>

// Manual reset: once set, later waits succeed too.
CommandRun::EndedEvent::EndedEvent() : handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (!handle) throw std::runtime_error("A command can't be started");
}

CommandRun::EndedEvent::~EndedEvent() { CloseHandle(handle); }

CommandRun::CommandRun(HWND window, Work work)
    : thread_(std::move(work), [this, window] {
          SetEvent(ended_.handle);
          PostMessageW(window, EndedMessage, 0, 0);
      }) {}

bool CommandRun::WaitForEnd(DWORD milliseconds) const {
    return WaitForSingleObject(ended_.handle, milliseconds) == WAIT_OBJECT_0;
}
