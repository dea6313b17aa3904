// TMemo — a multi-line text box whose text reads with CR LF line breaks on every platform.
//
// Lines wrap at the box's width. A line longer than FoldLength is held in pieces (one text block
// each) marked as continuing the line before, because Qt lays out a whole block at once and a
// 30-million-character hex line would take it many seconds; the pieces join up again when the
// text is read, copied or dragged, so the folding never shows in the text.
#pragma once

#include <QPlainTextEdit>
#include <QString>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int FoldLength = 4096;

    explicit TMemo(QWidget* parent = nullptr);

    // The whole text, lines joined by CR LF, exactly as held: nothing trimmed or added.
    QString Text() const;
    // Replaces the whole text, split into lines at CR LF (a lone CR or LF breaks a line too), as
    // one step that Ctrl+Z undoes; right after Clear() it joins the clearing's undo step.
    void SetText(const QString& text);
    // Empties the box as a step that Ctrl+Z undoes.
    void Clear();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QString TextBetween(int from, int to, const QString& lineBreak) const;
    void InsertFolded(QTextCursor& cursor, const QString& text);

    bool justCleared_ = false;
};
