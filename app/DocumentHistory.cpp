/*
 * Back and Forward are one exchange run in opposite directions: the shown document goes onto one
 * stack as the newest of the other is released to the caller.
 */
#include "DocumentHistory.h"

#include <QTextDocument>

namespace {

// An empty document still counts 2 bytes, because characterCount includes the final paragraph
// separator.
qsizetype BytesOf(const QTextDocument& document) {
    return document.characterCount() * qsizetype(sizeof(QChar));
}

}  // namespace

DocumentHistory::DocumentHistory() = default;
DocumentHistory::~DocumentHistory() = default;

void DocumentHistory::Keep(QTextDocument* replaced) {
    replaced->clearUndoRedoStacks(QTextDocument::RedoStack);  // going forward from it leads on now
    back_.emplace_back(replaced);
    DropForward();
    KeepWithinBudget();
}

QTextDocument* DocumentHistory::Back(QTextDocument* shown) { return Step(back_, forward_, shown); }

QTextDocument* DocumentHistory::Forward(QTextDocument* shown) { return Step(forward_, back_, shown); }

// Hands out the newest document of `from` and keeps `shown` as the newest of `to`.
QTextDocument* DocumentHistory::Step(std::vector<Document>& from, std::vector<Document>& to,
                                     QTextDocument* shown) {
    // Checked before shown is wrapped, so on null its ownership hasn't moved.
    if (from.empty()) return nullptr;
    to.emplace_back(shown);
    QTextDocument* newest = from.back().release();
    from.pop_back();
    return newest;
}

void DocumentHistory::DropForward() { forward_.clear(); }

qsizetype DocumentHistory::BackBytes() const {
    qsizetype bytes = 0;
    for (const Document& document : back_) bytes += BytesOf(*document);
    return bytes;
}

void DocumentHistory::KeepWithinBudget() {
    qsizetype held = BackBytes();
    // With a budget of 100 and 80, 60 and 50 bytes held, oldest first, 190 drops to 110, then to
    // 50.
    while (back_.size() > 1 && held > budget_) {
        held -= BytesOf(*back_.front());
        back_.erase(back_.begin());
    }
}
