// DocumentHistory — the documents that a text box showed before whole-text replacements, for
// Ctrl+Z to go back to and Ctrl+Y to go forward to again.
//
// A replaced document is kept whole, with its own edit history, so replacing a big text neither
// copies nor removes it. What Ctrl+Z can go back to is held within a memory budget: past it the
// oldest documents are dropped, the newest always kept. The history owns every document it holds;
// one that it hands out is the caller's again.
#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

#include "form/FormTexts.h"

class QTextDocument;

class DocumentHistory {
public:
    // Bytes of text that the replaced documents may hold together, beyond the newest one.
    static constexpr qsizetype DefaultBudget = qsizetype(FormTexts::ReplacedTextBudget);

    DocumentHistory();
    ~DocumentHistory();
    DocumentHistory(const DocumentHistory&) = delete;
    DocumentHistory& operator=(const DocumentHistory&) = delete;

    // Keeps replaced, which a new document now takes the place of, as the newest step back; what
    // could be gone forward to is dropped, as is the oldest past the budget.
    void Keep(QTextDocument* replaced);
    // The document to show for Ctrl+Z, in exchange for the shown one, kept for Ctrl+Y; null (and
    // shown stays the caller's) when there is none.
    QTextDocument* Back(QTextDocument* shown);
    // The document to show for Ctrl+Y, in exchange for the shown one, kept for Ctrl+Z; null (and
    // shown stays the caller's) when there is none.
    QTextDocument* Forward(QTextDocument* shown);
    // An edit of the shown text: what could be gone forward to is gone.
    void DropForward();

    bool CanGoBack() const { return !back_.empty(); }
    bool CanGoForward() const { return !forward_.empty(); }
    int BackSteps() const { return int(back_.size()); }
    // Bytes of text held by the documents that Ctrl+Z can go back to.
    qsizetype BackBytes() const;

    void SetBudget(qsizetype bytes) { budget_ = bytes; }

private:
    using Document = std::unique_ptr<QTextDocument>;
    static QTextDocument* Step(std::vector<Document>& from, std::vector<Document>& to, QTextDocument* shown);
    void KeepWithinBudget();

    std::vector<Document> back_;     // what Ctrl+Z goes back to, newest last
    std::vector<Document> forward_;  // what Ctrl+Y goes forward to, the next one last
    qsizetype budget_ = DefaultBudget;
};
