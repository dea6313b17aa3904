// TMemo — a multi-line text box whose text reads with CR LF line breaks on every platform.
//
// Lines wrap at the box's width. Qt's text document costs about 500 bytes a text block once laid
// out, and lays out a whole block at once, so a text set, pasted or dropped is held in blocks of up
// to FoldLength characters: short lines packed together, a U+2028 between them, and a line longer
// than FoldLength in pieces marked as continuing the line before (a 30-million-character hex line
// would take Qt many seconds as one block). Reading, copying and dragging give the lines back, so
// neither the packing nor the folding ever shows in the text. Typing edits the blocks as Qt does:
// Enter starts a new block, Backspace at a line's start joins the lines.
//
// Ctrl+Z takes back typed edits and whole-text replacements (SetText, Clear) in the order they
// were made. A replacement puts the new text in a fresh document and keeps the replaced one in the
// box's DocumentHistory, within its memory budget; document() is therefore a different one after
// each replacement.
#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <QTextOption>
#include <memory>

#include "CommandRun.h"
#include "DocumentHistory.h"
#include "form/FormCommands.h"

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int FoldLength = 4096;
    // A text of up to this many characters (at most 4 MiB in a double-byte code page) is taken in,
    // encrypted or decrypted within about a quarter of a second (1 MiB in 60 ms on the build
    // machine): the window waits for it, as if it worked on the window's own thread, and tests and
    // scripts see the result at once. A bigger one is worked on while the window goes on answering.
    static constexpr qsizetype WaitedText = qsizetype{2} << 20;

    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // The whole text, lines joined by CR LF, exactly as held: nothing trimmed or added.
    QString Text() const;
    // Replaces the whole text, split into lines at CR LF (a lone CR or LF breaks a line too), as
    // one step that Ctrl+Z undoes; right after Clear() it joins the clearing's undo step.
    void SetText(const QString& text);
    void SetText(QStringView text);
    // The same from Latin-1 text (hex), converted piece by piece, never as a whole UTF-16 copy.
    void SetText(QLatin1StringView text);

    // The whole text read a piece at a time, on the box's thread, its lines joined by CR LF as Text()
    // joins them: a big text is never copied whole. The box's text must not change meanwhile.
    class Reader {
    public:
        explicit Reader(const TMemo& box);
        // The text between two positions of the box's document (a selection), lines joined by `lineBreak`.
        Reader(const TMemo& box, int from, int to, QString lineBreak);
        // The next piece: whole text blocks, at least `size` characters of them while the text lasts;
        // empty once it has ended.
        QString Next(qsizetype size);
        // About how many characters the pieces hold in all (line breaks counted once).
        qsizetype Size() const { return size_; }

    private:
        const QTextDocument* document_;
        int next_;  // where the next piece starts in the document
        int end_;   // where the text read ends
        qsizetype size_;
        QString lineBreak_;
    };

    // A big text's document is built away from the window's thread, then shown: SetText in two
    // halves. The look is taken on the box's thread; the build may run on any thread.
    struct DocumentLook {
        QFont font;
        QTextOption option;
        qreal margin = 0;
    };
    DocumentLook Look() const;
    // A document built from a text given piece by piece, on any one thread, with the box's look:
    // the pieces may be cut anywhere (between CR and LF too), and the document holds their text as
    // SetText would set it, whole. Finish hands it over to `shownOn` (the box's thread).
    class Builder {
    public:
        Builder(const DocumentLook& look, QThread* shownOn);
        ~Builder();
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        void Add(QStringView piece);
        void Add(QLatin1StringView piece);
        // Where the next piece's text starts in the document.
        int Position() const;
        std::unique_ptr<QTextDocument> Finish();

    private:
        struct Building;
        std::unique_ptr<Building> building_;
    };
    // A document holding `text` as SetText would set it, with the box's look, handed over at its end
    // to `shownOn` (the box's thread); the steps told its progress; null when their stop was
    // requested before it was whole.
    static std::unique_ptr<QTextDocument> Build(const DocumentLook& look, QStringView text, QThread* shownOn,
                                                const FormCommands::Steps& steps = {});
    static std::unique_ptr<QTextDocument> Build(const DocumentLook& look, QLatin1StringView text,
                                                QThread* shownOn, const FormCommands::Steps& steps = {});
    // Shows a built document in place of the text, as SetText does: one step that Ctrl+Z undoes,
    // joining the clearing's step right after Clear().
    void ShowBuilt(std::unique_ptr<QTextDocument> built);

    // Empties the box as a step that Ctrl+Z undoes.
    void Clear();
    // Gives back the text that the last Clear() took (a command that refused or was cancelled),
    // leaving no step for Ctrl+Y to empty the box again.
    void TakeBackClear();

    // The replaced documents: their memory budget, the bytes they hold, how many there are.
    void SetHistoryBudget(qsizetype bytes) { history_.SetBudget(bytes); }
    qsizetype HistoryBytes() const { return history_.BackBytes(); }
    int ReplacedSteps() const { return history_.BackSteps(); }

    // A paste, copy or cut of more than WaitedText characters is worked on a thread of its own,
    // the box read-only meanwhile.
    bool Busy() const { return apart_ != nullptr; }

signals:
    void BusyChanged();

public slots:
    // Take back or redo the last edit or replacement; Ctrl+Z, Ctrl+Y and the context menu come
    // here too. (They hide QPlainTextEdit's, which know nothing of the replaced documents.)
    void undo();
    void redo();
    // Copy or cut the selection; the keys and the context menu come here too. Refused without room
    // to serve the clipboard; a big one is joined apart. (They hide QPlainTextEdit's.)
    void copy();
    void cut();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CopyOrCut(bool cut);
    void ReplaceSelectionApart(const QString& pasted, bool cut);
    void CopyApart();
    void RunApart(std::u16string (*working)(FormTexts::Language), CommandRun::Work work);
    void EndApart();
    void Adopt(QTextDocument* built);
    template <class View>
    static std::unique_ptr<QTextDocument> BuildFrom(const DocumentLook& look, View text, QThread* shownOn,
                                                    const FormCommands::Steps& steps);
    template <class View>
    void SetTextFrom(View text);
    void ClearUnlessJustCleared();
    QTextDocument* NewDocument();
    void Replace(QTextDocument* shown);
    void Show(QTextDocument* shown);
    void WatchEdits(QTextDocument* watched);

    DocumentHistory history_;  // the documents that replacements took the place of
    bool justCleared_ = false;
    bool undoing_ = false;               // the text changes by Ctrl+Z or Ctrl+Y, not by an edit
    std::unique_ptr<CommandRun> apart_;  // a big paste, copy or cut being worked on, if any
};
