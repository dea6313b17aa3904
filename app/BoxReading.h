// BoxReading — a box's text read for a command's work on a thread of its own, without holding it
// whole a second time and without holding up the window: the window's thread reads the box a piece
// at a time, one piece in a turn of its event loop, at most two pieces ahead of the work. A command
// that the window waits for can't have the window's thread read for it: its text is read at once.
#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <utility>

#include "TMemo.h"

class BoxReading {
public:
    // Made on the box's thread; the box must keep its text while the reading lasts (a running
    // command's boxes are read-only). The reading may end on any thread.
    explicit BoxReading(TMemo& box);
    // Reads what `reader` reads of the box (a selection, say).
    BoxReading(TMemo& box, TMemo::Reader reader);
    BoxReading(const BoxReading&) = delete;
    BoxReading& operator=(const BoxReading&) = delete;

    // About how many characters the box's text has, for progress.
    std::size_t Size() const { return size_; }
    // A text of up to TMemo::WaitedText characters, whose command the window waits for, is read at once.
    bool AtOnce() const { return size_ <= std::size_t(TMemo::WaitedText); }
    // On the work's thread: the next piece, valid until the next call; empty at the end of the text
    // or once `stop` is requested. Throws what reading the box threw.
    std::u16string_view Next(const std::stop_token& stop);

private:
    // What the two threads share: the pieces read and not yet taken.
    struct Queue {
        explicit Queue(TMemo::Reader read) : reader(std::move(read)) {}
        TMemo::Reader reader;  // the window's thread's alone
        std::mutex mutex;
        std::condition_variable_any changed;
        std::deque<QString> pieces;
        bool ended = false;          // the last piece has been read
        std::exception_ptr failure;  // what reading a piece threw (out of memory), for the work
    };
    static void ReadAhead(TMemo& box, std::weak_ptr<Queue> queue);

    TMemo& box_;
    std::shared_ptr<Queue> queue_;
    std::size_t size_;
    QString taken_;  // the piece that Next gave last
};
