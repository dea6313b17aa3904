#include "BoxReading.h"

#include <QMetaObject>

namespace {

constexpr qsizetype PieceSize = qsizetype{1} << 20;  // characters: a few milliseconds of reading
constexpr std::size_t PiecesAhead = 2;

}  // namespace

BoxReading::BoxReading(TMemo& box) : BoxReading(box, TMemo::Reader(box)) {}

BoxReading::BoxReading(TMemo& box, TMemo::Reader reader)
    : box_(box),
      queue_(std::make_shared<Queue>(std::move(reader))),
      size_(std::size_t(queue_->reader.Size())) {
    if (!AtOnce()) {
        ReadAhead(box_, queue_);
        return;
    }
    queue_->pieces.push_back(queue_->reader.Next(queue_->reader.Size()));
    queue_->ended = true;
}

// Asks the box's thread to read the next piece in a turn of its own, while fewer than PiecesAhead
// wait. The request holds the queue weakly and dies with the box: a reading already given up
// reads no more.
void BoxReading::ReadAhead(TMemo& box, std::weak_ptr<Queue> weak) {
    QMetaObject::invokeMethod(
        &box,
        [&box, weak = std::move(weak)] {
            const std::shared_ptr<Queue> queue = weak.lock();
            if (!queue) return;
            {
                const std::scoped_lock lock(queue->mutex);
                if (queue->ended || queue->pieces.size() >= PiecesAhead) return;
            }
            QString piece;
            std::exception_ptr failure;
            try {
                piece = queue->reader.Next(PieceSize);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::scoped_lock lock(queue->mutex);
                queue->failure = failure;
                queue->ended = piece.isEmpty();
                if (!piece.isEmpty()) queue->pieces.push_back(std::move(piece));
            }
            queue->changed.notify_all();
            ReadAhead(box, weak);
        },
        Qt::QueuedConnection);
}

std::u16string_view BoxReading::Next(const std::stop_token& stop) {
    std::unique_lock lock(queue_->mutex);
    if (!queue_->changed.wait(lock, stop, [this] { return !queue_->pieces.empty() || queue_->ended; }))
        return {};
    if (queue_->failure) std::rethrow_exception(queue_->failure);
    if (queue_->pieces.empty()) return {};
    taken_ = std::move(queue_->pieces.front());
    queue_->pieces.pop_front();
    const bool ended = queue_->ended;
    lock.unlock();
    if (!ended) ReadAhead(box_, queue_);
    return {reinterpret_cast<const char16_t*>(taken_.utf16()), std::size_t(taken_.size())};
}
