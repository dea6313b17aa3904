#include "TMemo.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "TApplication.h"
#include "form/FormCommands.h"
#include "form/FormMessages.h"
#include "form/FormTexts.h"

namespace {

// Block format property: this block continues the line of the block before it.
constexpr int ContinuesLine = QTextFormat::UserProperty + 1;

bool Continues(const QTextBlock& block) { return block.blockFormat().boolProperty(ContinuesLine); }

QTextBlockFormat LineFormat(bool continues) {
    QTextBlockFormat format;
    if (continues) format.setProperty(ContinuesLine, true);
    return format;
}

// Characters other than CR and LF that a box takes as line breaks: QTextCursor::insertText turns
// the last three into block breaks, and a U+2028 inside a block is how the box separates packed lines.
constexpr char16_t LineSeparators[] = {QChar::LineSeparator, QChar::ParagraphSeparator, u'\uFDD0', u'\uFDD1'};

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' ||
           std::find(std::begin(LineSeparators), std::end(LineSeparators), c) != std::end(LineSeparators);
}

// A pasted text's characters that became line breaks, said over the window; nothing when there are none.
void TellOfLineSeparators(QWidget* box, QStringView pasted) {
    QStringList found;
    std::size_t count = 0;
    for (const char16_t separator : LineSeparators) {
        const qsizetype times = pasted.count(QChar(separator));
        if (times == 0) continue;
        found << QStringLiteral("U+%1").arg(int(separator), 4, 16, QChar(u'0')).toUpper();
        count += std::size_t(times);
    }
    if (count == 0) return;
    QMessageBox::information(box->window(), QString::fromUtf16(FormTexts::ApplicationTitle),
                             QStringView(FormMessages::PastedLineSeparators(
                                             TApplication::MessageLanguage(),
                                             found.join(QStringLiteral(", ")).toStdU16String(), count))
                                 .toString());
}

// A pasted text as it was put on the clipboard. Qt's decoding drops a byte-order mark that starts
// UTF-8 text; when the text's bytes begin with one, it is a character of the text and comes back.
QString PastedText(const QMimeData* source) {
    QString text = source->text();
    if (text.startsWith(QChar(0xFEFF))) return text;
    for (const QString& format : {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}) {
        if (!source->hasFormat(format)) continue;
        if (source->data(format).startsWith("\xEF\xBB\xBF")) text.prepend(QChar(0xFEFF));
        break;
    }
    return text;
}

// What a paste or copy of text costs beyond the box, in multiples of its UTF-16 size. A paste: the
// document's copy, its undo record and the pieces of long lines (measured: 2 to 2.5). A copy: the
// text taken out of the document, and the clipboard's conversions when another program asks for it.
constexpr qsizetype PasteCost = 3;
constexpr qsizetype CopyCost = 4;

// Whether `characters` of UTF-16 text, `cost` times over, can still be had. Qt's text document and
// clipboard are not written to survive an allocation that fails half way (a crash, or a box left
// half changed): a paste or copy that would run out is refused before it begins. The address space
// is asked for and given back at once, no page touched, so this is what a limit (ulimit -v) leaves.
bool RoomFor(qsizetype characters, qsizetype cost) {
#ifdef __linux__
    const auto bytes = std::size_t(characters) * sizeof(QChar) * std::size_t(cost);
    void* room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    munmap(room, bytes);
#endif
    return true;
}

// Inserts text at the cursor, its lines packed: one text block holds as many whole lines as fit in
// FoldLength characters, a U+2028 between them, because Qt's cost is per block (about 500 bytes
// each once laid out), not per character. A line longer than FoldLength starts a block of its own
// and is cut into pieces of FoldLength (a surrogate pair kept whole), each piece after the first
// in a block that continues the line. The first line joins the cursor's line, whatever its length.
// The text goes in a block at a time, never as a whole copy, the steps told the share put in at
// each block. Returns false, the text put in part, when the steps' stop was requested before the end.
template <class View>  // QStringView or QLatin1StringView
bool InsertPacked(QTextCursor& cursor, View text, const FormCommands::Steps& steps = {}) {
    // The text for the block at the cursor, not inserted yet: at most FoldLength characters of
    // packed lines, or a piece of FoldLength and a low surrogate.
    QString built(TMemo::FoldLength + 1, Qt::Uninitialized);
    QChar* const room = built.data();
    QChar* end = room;
    qsizetype held = cursor.positionInBlock();
    int lines = 1;  // lines in that block, for the scroll bar until Qt lays the block out (Qt counts one)
    qsizetype start = 0;  // where the line being put in starts in the text
    const auto endBlock = [&] {
        cursor.insertText(QString::fromRawData(room, end - room));
        end = room;
        if (cursor.block().lineCount() < lines) cursor.block().setLineCount(lines);
        if (lines > 1) cursor.block().setUserState(lines);  // kept for CountPackedLines
    };
    const auto startBlock = [&](bool continues) {
        endBlock();
        cursor.insertBlock(LineFormat(continues), cursor.charFormat());
        if (steps.progress) steps.progress(double(start) / double(text.size()));
        held = 0;
        lines = 1;
    };
    const auto put = [&](View part) {
        Q_ASSERT(end - room + part.size() <= built.size());
        if constexpr (std::is_same_v<View, QStringView>)
            end = std::copy(part.begin(), part.end(), end);
        else
            end = std::transform(part.begin(), part.end(), end, [](char c) { return QChar(uchar(c)); });
    };
    for (;;) {
        if (steps.stop.stop_requested()) return false;
        qsizetype lineEnd = start;
        while (lineEnd < text.size() && !IsLineBreak(QChar(text[lineEnd]))) ++lineEnd;
        View line = text.mid(start, lineEnd - start);
        if (start > 0) {  // a line after a break (the first starts at 0): in this block if it fits
            if (held + 1 + line.size() <= TMemo::FoldLength) {
                *end++ = QChar(QChar::LineSeparator);
                ++held;
                ++lines;
            } else {
                startBlock(false);
            }
        }
        for (;;) {  // pieces of FoldLength while the line is longer
            if (steps.stop.stop_requested()) return false;
            qsizetype cut = TMemo::FoldLength;
            if (cut < line.size() && QChar(line[cut]).isLowSurrogate()) ++cut;
            if (cut >= line.size()) break;
            put(line.first(cut));
            startBlock(true);
            line = line.sliced(cut);
        }
        put(line);
        held += line.size();
        if (lineEnd == text.size()) break;
        const bool crLf =
            QChar(text[lineEnd]) == u'\r' && lineEnd + 1 < text.size() && QChar(text[lineEnd + 1]) == u'\n';
        start = lineEnd + (crLf ? 2 : 1);
    }
    endBlock();
    if (steps.progress) steps.progress(1);
    return true;
}

// A box's document layout counts each block not laid out yet as one line, and a new layout sets
// every block's count back to that: the packed blocks' own counts are put back after it.
void CountPackedLines(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.userState() > block.lineCount()) block.setLineCount(block.userState());
}

// Gives a document the settings of a box's documents; its layout comes on the box's thread.
void Dress(QTextDocument& document, const TMemo::DocumentLook& look) {
    document.setDefaultFont(look.font);
    document.setDefaultTextOption(look.option);
    document.setDocumentMargin(look.margin);
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    document()->setParent(this);  // kept, not deleted, when a replacement takes its place
    WatchEdits(document());
}

// An edit of the text, not Ctrl+Z or Ctrl+Y, ends what can be redone.
void TMemo::WatchEdits(QTextDocument* watched) {
    connect(watched, &QTextDocument::contentsChanged, this, [this] {
        if (!undoing_) history_.DropForward();
    });
}

// A document of the box's own kind and settings, empty.
QTextDocument* TMemo::NewDocument() {
    auto* fresh = new QTextDocument(this);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    Dress(*fresh, Look());
    WatchEdits(fresh);
    return fresh;
}

// Shows the box's new document and keeps the one it replaces for Ctrl+Z.
void TMemo::Replace(QTextDocument* shown) {
    QTextDocument* previous = document();
    setDocument(shown);
    history_.Keep(previous);
}

// Shows a document from the history, the cursor at its end.
void TMemo::Show(QTextDocument* shown) {
    setDocument(shown);
    moveCursor(QTextCursor::End);
}

void TMemo::undo() {
    if (isReadOnly()) return;
    if (document()->isUndoAvailable() || !history_.CanGoBack()) {
        const QScopedValueRollback<bool> undoing(undoing_, true);
        QPlainTextEdit::undo();
        return;
    }
    Show(history_.Back(document()));
    justCleared_ = false;
}

void TMemo::redo() {
    if (isReadOnly()) return;
    if (document()->isRedoAvailable() || !history_.CanGoForward()) {
        const QScopedValueRollback<bool> undoing(undoing_, true);
        QPlainTextEdit::redo();
        return;
    }
    Show(history_.Forward(document()));
}

QString TMemo::Text() const {
    return TextBetween(0, document()->characterCount() - 1, QStringLiteral("\r\n"));
}

// Block by block into one buffer of the exact size (the separators of packed lines counted first, a
// block at a time): a big text costs one fresh buffer, no more.
QString TMemo::TextBetween(int from, int to, const QString& lineBreak) const {
    // Hands take each block's part of the range, and whether a line ends before it.
    const auto eachPart = [&](auto&& take) {
        for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
             block = block.next()) {
            const int start = std::max(from, block.position());
            const int end = std::min(to, block.position() + block.length() - 1);
            take(QStringView(block.text()).mid(start - block.position(), end - start),
                 start > from && !Continues(block));
        }
    };
    qsizetype size = 0;
    eachPart([&](QStringView part, bool lineEnds) {
        const qsizetype separators = part.count(QChar(QChar::LineSeparator));
        size += part.size() - separators + (separators + lineEnds) * lineBreak.size();
    });
    QString text(size, Qt::Uninitialized);
    QChar* end = text.data();
    eachPart([&](QStringView part, bool lineEnds) {
        if (lineEnds) end = std::copy(lineBreak.begin(), lineBreak.end(), end);
        for (;;) {
            const qsizetype separator = part.indexOf(QChar(QChar::LineSeparator));
            end = std::copy(part.begin(), separator < 0 ? part.end() : part.begin() + separator, end);
            if (separator < 0) break;
            end = std::copy(lineBreak.begin(), lineBreak.end(), end);
            part = part.sliced(separator + 1);
        }
    });
    Q_ASSERT(end == text.data() + size);
    return text;
}

void TMemo::SetText(const QString& text) { SetTextFrom(QStringView(text)); }

void TMemo::SetText(QStringView text) { SetTextFrom(text); }

void TMemo::SetText(QLatin1StringView text) { SetTextFrom(text); }

template <class View>
void TMemo::SetTextFrom(View text) {
    ClearUnlessJustCleared();  // first: a build that runs out of memory leaves the box empty
    ShowBuilt(Build(Look(), text, thread()));
}

TMemo::DocumentLook TMemo::Look() const {
    return {document()->defaultFont(), document()->defaultTextOption(), document()->documentMargin()};
}

std::unique_ptr<QTextDocument> TMemo::Build(const DocumentLook& look, QStringView text, QThread* shownOn,
                                            const FormCommands::Steps& steps) {
    return BuildFrom(look, text, shownOn, steps);
}

std::unique_ptr<QTextDocument> TMemo::Build(const DocumentLook& look, QLatin1StringView text,
                                            QThread* shownOn, const FormCommands::Steps& steps) {
    return BuildFrom(look, text, shownOn, steps);
}

// Qt's text classes are reentrant, not thread-safe: a document must be used by one thread at a time.
// This one is made here, with no parent, and no other thread can reach it until it is returned. It
// has no layout while it is filled, so nothing is laid out here and the look's font is only held
// (a font engine made on this thread would be gone with it); ShowBuilt gives it its layout. Once
// whole it belongs to `shownOn`'s thread; the caller hands the pointer over only after this thread
// is done with it (CommandRun: the work ends, and its thread is joined, before the result is used).
template <class View>
std::unique_ptr<QTextDocument> TMemo::BuildFrom(const DocumentLook& look, View text, QThread* shownOn,
                                                const FormCommands::Steps& steps) {
    auto built = std::make_unique<QTextDocument>();
    Dress(*built, look);
    // The text held once: no edit history of its own.
    built->setUndoRedoEnabled(false);
    bool whole = false;
    {
        QTextCursor cursor(built.get());
        cursor.beginEditBlock();
        const auto endEdit = qScopeGuard([&] { cursor.endEditBlock(); });
        whole = InsertPacked(cursor, text, steps);
    }
    if (!whole) return nullptr;
    built->setUndoRedoEnabled(true);
    built->moveToThread(shownOn);
    return built;
}

void TMemo::ShowBuilt(std::unique_ptr<QTextDocument> built) {
    ClearUnlessJustCleared();
    justCleared_ = false;
    // The clearing's empty document gives way: Ctrl+Z goes back to the text before the clearing.
    QTextDocument* cleared = document();
    QTextDocument* shown = built.release();
    shown->setParent(this);  // kept, not deleted, when a replacement takes its place
    WatchEdits(shown);
    auto* layout = new QPlainTextDocumentLayout(shown);
    shown->setDocumentLayout(layout);
    setDocument(shown);
    CountPackedLines(*shown);
    emit layout->documentSizeChanged(layout->documentSize());  // the scroll bar spans the counted lines
    delete cleared;
}

void TMemo::ClearUnlessJustCleared() {
    if (!justCleared_ || !document()->isEmpty() || document()->isUndoAvailable()) Clear();
}

void TMemo::Clear() {
    Replace(NewDocument());
    justCleared_ = true;
}

void TMemo::TakeBackClear() {
    undo();
    history_.DropForward();
}

// A copy or cut goes through only with room to serve the clipboard; the box keeps its text either way.
bool TMemo::RoomToCopy() const {
    const QTextCursor cursor = textCursor();
    if (RoomFor(cursor.selectionEnd() - cursor.selectionStart(), CopyCost)) return true;
    TApplication::ShowOutOfMemory();
    return false;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    if ((event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) && !RoomToCopy()) return;
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (event->matches(QKeySequence::Undo))
            undo();
        else
            redo();
        return;
    }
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

// A paste or drop. Without room for it, it is refused with the error box and the box keeps its text.
void TMemo::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText()) return;
    TApplication::Run([&] {
        const QString text = PastedText(source);
        if (!RoomFor(text.size(), PasteCost)) throw std::bad_alloc();
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        InsertPacked(cursor, QStringView(text));
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        TellOfLineSeparators(this, text);
    });
}

// Qt's own menu, its Undo and Redo going through this box's undo() and redo(), its Copy and Cut
// refused without room to serve the clipboard.
void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    for (QAction* action : menu->actions()) {
        const bool isCopy = action->objectName() == QLatin1String("edit-copy");
        if (isCopy || action->objectName() == QLatin1String("edit-cut")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, isCopy] {
                if (!RoomToCopy()) return;
                if (isCopy)
                    copy();
                else
                    cut();
            });
            continue;
        }
        const bool isUndo = action->objectName() == QLatin1String("edit-undo");
        if (!isUndo && action->objectName() != QLatin1String("edit-redo")) continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, isUndo ? &TMemo::undo : &TMemo::redo);
        action->setEnabled(isUndo ? document()->isUndoAvailable() || history_.CanGoBack()
                                  : document()->isRedoAvailable() || history_.CanGoForward());
    }
    menu->exec(event->globalPos());
}
