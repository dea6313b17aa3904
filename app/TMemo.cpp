#include "TMemo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <vector>

namespace {

// Block format property: this block continues the line of the block before it.
constexpr int ContinuesLine = QTextFormat::UserProperty + 1;

bool Continues(const QTextBlock& block) { return block.blockFormat().boolProperty(ContinuesLine); }

QTextBlockFormat LineFormat(bool continues) {
    QTextBlockFormat format;
    if (continues) format.setProperty(ContinuesLine, true);
    return format;
}

// The characters that QTextCursor::insertText turns into block breaks (CR LF counts once).
bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == u'\uFDD0' || c == u'\uFDD1';
}

// The text with every line longer than FoldLength cut into pieces by paragraph separators, and
// the numbers (counted from the block the text starts in) of the blocks that continue a line.
struct Folded {
    QString text;
    std::vector<int> continuations;
};

Folded Fold(const QString& text) {
    Folded folded;
    int block = 0, lineLength = 0, copiedUpTo = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsLineBreak(c)) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;  // CR LF: one break
            ++block;
            lineLength = 0;
            continue;
        }
        if (lineLength >= TMemo::FoldLength && !c.isLowSurrogate()) {
            folded.text.append(QStringView(text).mid(copiedUpTo, i - copiedUpTo))
                .append(QChar::ParagraphSeparator);
            copiedUpTo = i;
            folded.continuations.push_back(++block);
            lineLength = 0;
        }
        ++lineLength;
    }
    if (copiedUpTo == 0)
        folded.text = text;  // nothing folded: share the text, copy nothing
    else
        folded.text.append(QStringView(text).mid(copiedUpTo));
    return folded;
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

QString TMemo::Text() const {
    return TextBetween(0, document()->characterCount() - 1, QStringLiteral("\r\n"));
}

// Block by block into one buffer sized once: a big text costs one fresh buffer, no more.
QString TMemo::TextBetween(int from, int to, const QString& lineBreak) const {
    const QTextBlock first = document()->findBlock(from);
    const int breaks = document()->findBlock(to).blockNumber() - first.blockNumber();
    QString text;
    text.reserve(to - from + breaks * lineBreak.size());
    for (QTextBlock block = first; block.isValid() && block.position() <= to; block = block.next()) {
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (start > from && !Continues(block)) text += lineBreak;
        text += QStringView(block.text()).mid(start - block.position(), end - start);
    }
    return text;
}

void TMemo::SetText(const QString& text) {
    QTextCursor cursor(document());
    if (justCleared_ && document()->isEmpty())
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    justCleared_ = false;
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(LineFormat(false));
    InsertFolded(cursor, text);
    cursor.endEditBlock();
}

void TMemo::Clear() {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(LineFormat(false));
    cursor.endEditBlock();
    justCleared_ = true;
}

// Inserts at the cursor. New blocks take the format of the block they split off from, so when
// that one continues a line, the line breaks of the text are marked as breaks again.
void TMemo::InsertFolded(QTextCursor& cursor, const QString& text) {
    const Folded folded = Fold(text);
    const QTextBlock first = cursor.block();
    const bool firstContinues = Continues(first);
    const int firstNumber = first.blockNumber();
    cursor.insertText(folded.text);

    QTextCursor marker(cursor);
    auto mark = [&](int number, bool continues) {
        marker.setPosition(document()->findBlockByNumber(firstNumber + number).position());
        marker.setBlockFormat(LineFormat(continues));
    };
    if (firstContinues) {
        auto next = folded.continuations.begin();
        for (int number = 1; number <= cursor.blockNumber() - firstNumber; ++number) {
            const bool continues = next != folded.continuations.end() && *next == number;
            if (continues) ++next;
            mark(number, continues);
        }
    } else {
        for (int number : folded.continuations) mark(number, true);
    }
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // Enter, with or without Shift, starts a new line of its own, never a continuation.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isReadOnly()) return;
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock(LineFormat(false), cursor.charFormat());
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // Between two pieces of a folded line there is nothing to delete: Backspace and Delete take
    // the character beyond the fold instead.
    QTextCursor cursor = textCursor();
    if (!isReadOnly() && !cursor.hasSelection() && event->modifiers() == Qt::NoModifier) {
        const bool backAcrossFold = event->key() == Qt::Key_Backspace && cursor.atBlockStart() &&
                                    Continues(cursor.block()) && cursor.block().previous().length() > 1;
        const bool forwardAcrossFold = event->key() == Qt::Key_Delete && cursor.atBlockEnd() &&
                                       Continues(cursor.block().next()) && cursor.block().next().length() > 1;
        if (backAcrossFold || forwardAcrossFold) {
            cursor.movePosition(backAcrossFold ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter);
            if (backAcrossFold)
                cursor.deletePreviousChar();
            else
                cursor.deleteChar();
            setTextCursor(cursor);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* TMemo::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* mime = new QMimeData;
    mime->setText(TextBetween(cursor.selectionStart(), cursor.selectionEnd(), QStringLiteral("\n")));
    return mime;
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText()) return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    InsertFolded(cursor, source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}
