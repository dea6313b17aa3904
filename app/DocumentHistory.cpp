#include "DocumentHistory.h"

#include <QTextDocument>

namespace {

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

QTextDocument* DocumentHistory::Back(QTextDocument* shown) {
    if (back_.empty()) return nullptr;
    forward_.emplace_back(shown);
    QTextDocument* previous = back_.back().release();
    back_.pop_back();
    return previous;
}

QTextDocument* DocumentHistory::Forward(QTextDocument* shown) {
    if (forward_.empty()) return nullptr;
    back_.emplace_back(shown);
    QTextDocument* next = forward_.back().release();
    forward_.pop_back();
    return next;
}

void DocumentHistory::DropForward() { forward_.clear(); }

qsizetype DocumentHistory::BackBytes() const {
    qsizetype bytes = 0;
    for (const Document& document : back_) bytes += BytesOf(*document);
    return bytes;
}

void DocumentHistory::KeepWithinBudget() {
    qsizetype held = BackBytes();
    while (back_.size() > 1 && held > budget_) {
        held -= BytesOf(*back_.front());
        back_.erase(back_.begin());
    }
}
