#include "CommandRun.h"

#include <stdexcept>
#include <utility>

CommandRun::CommandRun(HWND window, Work work) : endedEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (!endedEvent_) throw std::runtime_error("A command can't be started");
    auto run = [this, window, work = std::move(work)](std::stop_token stop) {
        const FormCommands::Steps steps{.stop = std::move(stop),
                                        .progress = [this](double share) { done_ = share; }};
        try {
            finish_ = work(steps);
        } catch (...) {
            error_ = std::current_exception();
        }
        SetEvent(endedEvent_);
        PostMessageW(window, EndedMessage, 0, 0);
    };
    try {
        thread_ = std::jthread(std::move(run));
    } catch (...) {  // no thread to be had
        CloseHandle(endedEvent_);
        throw;
    }
}

CommandRun::~CommandRun() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
    CloseHandle(endedEvent_);
}

bool CommandRun::WaitForEnd(DWORD milliseconds) const {
    return WaitForSingleObject(endedEvent_, milliseconds) == WAIT_OBJECT_0;
}

CommandRun::Finish CommandRun::Result() {
    if (thread_.joinable()) thread_.join();
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return std::move(finish_);
}
