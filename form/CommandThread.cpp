/*
 * Stores the work's finish or its exception on the work's thread, for Result() to hand over after
 * the join.
 */
#include "CommandThread.h"

#include <utility>

namespace FormCommands {

CommandThread::CommandThread(Work work, std::function<void()> ended)
    : thread_([this, work = std::move(work), ended = std::move(ended)](std::stop_token stop) {
          const Steps steps{.stop = std::move(stop), .progress = [this](double share) { done_ = share; }};
          try {
              finish_ = work(steps);
          } catch (...) {
              error_ = std::current_exception();
          }
          // Set after the outcome is stored, so whoever sees HasEnded() true finds it complete.
          ended_ = true;
          if (ended) ended();
      }) {}

void CommandThread::WaitForEnd() {
    if (thread_.joinable()) thread_.join();
}

CommandThread::Finish CommandThread::Result() {
    WaitForEnd();
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    // Moved out, so it can be taken only once.
    return std::move(finish_);
}

}  // namespace FormCommands
