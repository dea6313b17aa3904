#include "TMemo.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "BoxReading.h"
#include "CommandRun.h"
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

// A pasted text's characters that became line breaks: their names (U+XXXX) and how many stood in it.
struct LineSeparatorsFound {
    QStringList names;
    std::size_t count = 0;
};

LineSeparatorsFound LineSeparatorsIn(QStringView pasted) {
    LineSeparatorsFound found;
    for (const char16_t separator : LineSeparators) {
        const qsizetype times = pasted.count(QChar(separator));
        if (times == 0) continue;
        found.names << QStringLiteral("U+%1").arg(int(separator), 4, 16, QChar(u'0')).toUpper();
        found.count += std::size_t(times);
    }
    return found;
}

// Tells of them over the window; nothing when there are none.
void TellOfLineSeparators(QWidget* box, const LineSeparatorsFound& found) {
    if (found.count == 0) return;
    QMessageBox::information(
        box->window(), QString::fromUtf16(FormTexts::ApplicationTitle),
        QStringView(FormMessages::PastedLineSeparators(
                        TApplication::MessageLanguage(),
                        found.names.join(QStringLiteral(", ")).toStdU16String(), found.count))
            .toString());
}

// Lines are joined by CR LF in a box's text, as the boxes of Windows join them, and by LF in a copy,
// as Qt's own boxes copy them.
QString TextLineBreak() { return QStringLiteral("\r\n"); }
QString CopyLineBreak() { return QStringLiteral("\n"); }

// A copied text, for the clipboard or a drag.
QMimeData* MimeDataOf(const QString& copied) {
    auto* mime = new QMimeData;
    mime->setText(copied);
    return mime;
}

void ToClipboard(const QString& copied) { QGuiApplication::clipboard()->setMimeData(MimeDataOf(copied)); }

// What a clipboard or a drop holds for a format, as it holds it: the text given to it in this
// program, or bytes (another program's). QMimeData's text() and data() convert between the two, a
// whole copy each: a text copied here would be turned into UTF-8 only to look at its first bytes.
// retrieveData is protected; a class derived from QMimeData may name it for any QMimeData.
struct HeldMimeData : QMimeData {
    static QVariant Held(const QMimeData& source, const QString& format) {
        return (source.*&HeldMimeData::retrieveData)(format, QMetaType::fromType<QByteArray>());
    }
};

// A pasted text as it was put on the clipboard, taken from it once. Qt's UTF-8 decoding drops a
// byte-order mark that starts the text; when the bytes begin with one, it is a character of the
// text and comes back.
QString PastedText(const QMimeData* source) {
    for (const QString& format : {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}) {
        if (!source->hasFormat(format)) continue;
        const QVariant held = HeldMimeData::Held(*source, format);
        if (held.metaType() == QMetaType::fromType<QString>()) return held.toString();
        if (held.metaType() != QMetaType::fromType<QByteArray>()) break;
        const QByteArray bytes = held.toByteArray();
        QString text = QString::fromUtf8(bytes);
        if (bytes.startsWith("\xEF\xBB\xBF") && !text.startsWith(QChar(0xFEFF))) text.prepend(QChar(0xFEFF));
        return text;
    }
    return source->text();  // a list of links, or a text held in some other way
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

// Puts text in at a cursor, its lines packed: one text block holds as many whole lines as fit in
// FoldLength characters, a U+2028 between them, because Qt's cost is per block (about 500 bytes
// each once laid out), not per character. A line longer than FoldLength starts a block of its own
// and is cut into pieces of FoldLength (a surrogate pair kept whole), each piece after the first
// in a block that continues the line. The first line joins the cursor's line, whatever its length.
//
// The text comes in pieces cut anywhere, and goes in a block at a time, never as a whole copy: a
// block's text waits in `built_` until the block is full. Whether a line fits in the block is only
// known once the line has ended or grown too long; a line that turns out too long moves from behind
// its separator to the start of a block of its own.
class PackedInsert {
public:
    explicit PackedInsert(QTextCursor& cursor)
        : cursor_(cursor),
          built_(2 * TMemo::FoldLength + 2, Qt::Uninitialized),
          held_(cursor.positionInBlock()) {}
    PackedInsert(const PackedInsert&) = delete;
    PackedInsert& operator=(const PackedInsert&) = delete;

    void Add(QStringView piece) {
        for (const QChar c : piece) Put(c);
    }
    void Add(QLatin1StringView piece) {
        for (const char c : piece) Put(QLatin1Char(c));
    }

    // Puts in the last block's text.
    void Finish() { EndBlock(); }

    // Where the next character goes in the document.
    int Position() const { return cursor_.position() + int(end_ - built_.data()); }

private:
    void Put(QChar c) {
        const bool lfOfCrLf = afterCr_ && c == u'\n';
        afterCr_ = c == u'\r';
        if (lfOfCrLf) return;  // the line ended at the CR
        if (IsLineBreak(c)) {
            StartLine();
            return;
        }
        *end_++ = c;
        ++held_;
        if (separator_ && held_ > TMemo::FoldLength) {  // a packed line that doesn't fit after all
            --lines_;
            BreakBlock(separator_, separator_ + 1, false);
        }
        if (!separator_) FoldIfLong();
    }

    // A line too long for a block: its first FoldLength characters (a surrogate pair kept whole) end
    // the block, and the rest continues in the next, once a character beyond the cut has come.
    void FoldIfLong() {
        qsizetype cut = TMemo::FoldLength;
        if (end_ - lineStart_ <= cut) return;
        if (lineStart_[cut].isLowSurrogate()) ++cut;
        if (end_ - lineStart_ > cut) BreakBlock(lineStart_ + cut, lineStart_ + cut, true);
    }

    // A line break: the next line goes in this block behind a separator while it fits.
    void StartLine() {
        if (held_ + 1 > TMemo::FoldLength) {
            BreakBlock(end_, end_, false);
            return;
        }
        separator_ = end_;
        *end_++ = QChar(QChar::LineSeparator);
        ++held_;
        ++lines_;
    }

    // Ends the block with the waiting text up to `cut`, and starts the next one (continuing this
    // block's line, or not) with the waiting text from `rest` on.
    void BreakBlock(QChar* cut, QChar* rest, bool continues) {
        QChar* const restEnd = end_;
        end_ = cut;
        EndBlock();
        cursor_.insertBlock(LineFormat(continues), cursor_.charFormat());
        end_ = std::copy(rest, restEnd, Room());  // to the front: never onto what is still to be copied
        held_ = end_ - Room();
    }

    // The waiting text goes in, ending the block's part of this insertion.
    void EndBlock() {
        cursor_.insertText(QString::fromRawData(Room(), end_ - Room()));
        if (cursor_.block().lineCount() < lines_) cursor_.block().setLineCount(lines_);
        if (lines_ > 1) cursor_.block().setUserState(lines_);  // kept for CountPackedLines
        end_ = Room();
        lineStart_ = Room();
        separator_ = nullptr;
        lines_ = 1;
    }

    QChar* Room() { return built_.data(); }

    QTextCursor& cursor_;
    // The block's text not put in yet: at most FoldLength characters and the start of a line that
    // may not fit, or a long line's piece and what follows its cut.
    QString built_;
    QChar* end_ = built_.data();
    QChar* lineStart_ = built_.data();  // where the line being put in starts in `built_`...
    QChar* separator_ = nullptr;  // ...or the separator before it, while it is packed behind other lines
    qsizetype held_;              // characters in the block at the cursor, put in or waiting
    int lines_ = 1;  // lines in that block, for the scroll bar until Qt lays the block out (Qt counts one)
    bool afterCr_ = false;  // the last character was a CR: a LF next belongs to the same line break
};

// The text from `from` to `to`, its lines joined by `lineBreak`. Block by block into one buffer of the exact
// size (the separators of packed lines counted first, a block at a time): a big text costs one fresh buffer,
// no more.
QString TextBetween(const QTextDocument& document, int from, int to, const QString& lineBreak) {
    // Hands take each block's part of the range, and whether a line ends before it.
    const auto eachPart = [&](auto&& take) {
        for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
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

// A selection's text as a copy gives it.
QString CopiedText(const QTextDocument& document, const QTextCursor& selection) {
    return TextBetween(document, selection.selectionStart(), selection.selectionEnd(), CopyLineBreak());
}

// Gives a text to a builder in pieces of a block's size, the stop looked at and the progress told
// between them: `done` of `total` characters. False when the stop was requested.
template <class View>
bool AddInPieces(TMemo::Builder& builder, View text, const FormCommands::Steps& steps, qsizetype& done,
                 qsizetype total) {
    for (qsizetype at = 0; at < text.size(); at += TMemo::FoldLength) {
        if (steps.stop.stop_requested()) return false;
        const View piece = text.mid(at, TMemo::FoldLength);
        builder.Add(piece);
        done += piece.size();
        if (steps.progress) steps.progress(double(done) / double(total));
    }
    return !steps.stop.stop_requested();
}

// What a big paste's, copy's or cut's work that was stopped leaves to do on the window's thread.
std::function<std::u16string()> StoppedWork() {
    return [] { return u""; };
}

// Gives each piece of a box's reading to `take`, telling the progress between them: `done` of about
// `total` characters. False when the stop was requested.
template <class Take>
bool EachPiece(BoxReading& reading, const FormCommands::Steps& steps, qsizetype& done, qsizetype total,
               Take take) {
    for (std::u16string_view piece = reading.Next(steps.stop); !piece.empty();
         piece = reading.Next(steps.stop)) {
        take(QStringView(piece.data(), qsizetype(piece.size())));
        done += qsizetype(piece.size());
        if (steps.progress) steps.progress(std::min(1.0, double(done) / double(total)));
    }
    return !steps.stop.stop_requested();
}

// Joins the pieces of a box's reading into `joined`, made about their size at once (a copy, a cut).
bool JoinPieces(BoxReading& reading, const FormCommands::Steps& steps, qsizetype& done, qsizetype total,
                QString& joined) {
    joined.reserve(qsizetype(reading.Size()));
    return EachPiece(reading, steps, done, total, [&joined](QStringView piece) { joined.append(piece); });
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

TMemo::~TMemo() = default;  // a big paste, copy or cut being worked on is asked to stop, and waited for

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
    return TextBetween(*document(), 0, document()->characterCount() - 1, TextLineBreak());
}

TMemo::Reader::Reader(const TMemo& box)
    : Reader(box, 0, box.document()->characterCount() - 1, TextLineBreak()) {}

TMemo::Reader::Reader(const TMemo& box, int from, int to, QString lineBreak)
    : document_(box.document()), next_(from), end_(to), size_(to - from), lineBreak_(std::move(lineBreak)) {}

QString TMemo::Reader::Next(qsizetype size) {
    if (next_ >= end_) return {};
    QTextBlock last = document_->findBlock(next_);
    const auto endOf = [](const QTextBlock& block) { return block.position() + block.length() - 1; };
    while (endOf(last) - next_ < size && endOf(last) < end_ && last.next().isValid()) last = last.next();
    const int from = next_;
    next_ = std::min(end_, endOf(last));
    // From where the piece before ended (a block's end): the line break to the next block comes first.
    return TextBetween(*document_, from, next_, lineBreak_);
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
// This one is made here, with no parent, and no other thread can reach it until Finish returns it.
// It has no layout while it is filled, so nothing is laid out here and the look's font is only held
// (a font engine made on this thread would be gone with it); ShowBuilt gives it its layout. Once
// whole it belongs to `shownOn`'s thread; the caller hands the pointer over only after this thread
// is done with it (CommandRun: the work ends, and its thread is joined, before the result is used).
struct TMemo::Builder::Building {
    Building(const DocumentLook& look, QThread* thread) : shownOn(thread) {
        Dress(*document, look);
        document->setUndoRedoEnabled(false);  // the text held once: no edit history of its own
        cursor.beginEditBlock();
    }
    ~Building() {
        if (document) cursor.endEditBlock();  // given up before the end
    }
    std::unique_ptr<QTextDocument> document = std::make_unique<QTextDocument>();
    QThread* shownOn;
    QTextCursor cursor{document.get()};
    PackedInsert insert{cursor};
};

TMemo::Builder::Builder(const DocumentLook& look, QThread* shownOn)
    : building_(std::make_unique<Building>(look, shownOn)) {}

TMemo::Builder::~Builder() = default;

void TMemo::Builder::Add(QStringView piece) { building_->insert.Add(piece); }

void TMemo::Builder::Add(QLatin1StringView piece) { building_->insert.Add(piece); }

int TMemo::Builder::Position() const { return building_->insert.Position(); }

std::unique_ptr<QTextDocument> TMemo::Builder::Finish() {
    building_->insert.Finish();
    building_->cursor.endEditBlock();
    std::unique_ptr<QTextDocument> built = std::move(building_->document);
    QThread* const shownOn = building_->shownOn;
    building_.reset();  // its cursor gone while the document is still this thread's
    built->setUndoRedoEnabled(true);
    built->moveToThread(shownOn);
    return built;
}

template <class View>
std::unique_ptr<QTextDocument> TMemo::BuildFrom(const DocumentLook& look, View text, QThread* shownOn,
                                                const FormCommands::Steps& steps) {
    Builder builder(look, shownOn);
    qsizetype done = 0;
    if (!AddInPieces(builder, text, steps, done, text.size())) return nullptr;
    std::unique_ptr<QTextDocument> built = builder.Finish();
    if (steps.progress) steps.progress(1);
    return built;
}

void TMemo::ShowBuilt(std::unique_ptr<QTextDocument> built) {
    ClearUnlessJustCleared();
    justCleared_ = false;
    // The clearing's empty document gives way: Ctrl+Z goes back to the text before the clearing.
    QTextDocument* cleared = document();
    Adopt(built.release());
    delete cleared;
}

// Shows a document built apart as the box's own.
void TMemo::Adopt(QTextDocument* built) {
    built->setParent(this);  // kept, not deleted, when a replacement takes its place
    WatchEdits(built);
    auto* layout = new QPlainTextDocumentLayout(built);
    built->setDocumentLayout(layout);
    setDocument(built);
    CountPackedLines(*built);
    emit layout->documentSizeChanged(layout->documentSize());  // the scroll bar spans the counted lines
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

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        CopyOrCut(event->matches(QKeySequence::Cut));
        return;
    }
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

// The text of a box's selection, read when it is asked for, from the selection the box has then. Qt
// gives the primary selection of X11 and Wayland a copy of the selection at every change of it (each
// Shift+arrow, Ctrl+A, each drag of the mouse) and a drag its copy as it starts: for a big selection
// that would hold the window up each time, and double its memory. Other programs serve their
// primary selection so too, and nothing once their selection is gone.
class SelectionMimeData : public QMimeData {
public:
    explicit SelectionMimeData(const TMemo& box) : box_(&box) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }
    // Reads the selection now, and keeps it.
    void Keep() const {
        if (!kept_) kept_ = Read();
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType /*type*/) const override {
        if (!hasFormat(format)) return {};
        return kept_ ? *kept_ : Read();
    }

private:
    QVariant Read() const {
        if (!box_) return {};
        const QTextCursor selection = box_->textCursor();
        if (!selection.hasSelection()) return {};
        return CopiedText(*box_->document(), selection);
    }

    QPointer<const TMemo> box_;
    mutable std::optional<QVariant> kept_;
};

// The selection for the primary selection, a drag, and a copy small enough to be made at once (a big
// one is TMemo::copy's own).
QMimeData* TMemo::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    if (selection.selectionEnd() - selection.selectionStart() > WaitedText)
        return new SelectionMimeData(*this);
    return MimeDataOf(CopiedText(*document(), selection));
}

// A drop that moves the selection inside the box takes the selection out before it puts the text in:
// a dragged selection read when asked for is read before that.
void TMemo::dropEvent(QDropEvent* event) {
    if (const auto* selection = dynamic_cast<const SelectionMimeData*>(event->mimeData())) selection->Keep();
    QPlainTextEdit::dropEvent(event);
}

// A paste or drop. Without room for it, it is refused with the error box and the box keeps its text.
void TMemo::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText()) return;
    TApplication::Run([&] {
        const QString text = PastedText(source);
        if (!RoomFor(text.size(), PasteCost)) throw std::bad_alloc();
        if (text.size() > WaitedText) {
            ReplaceSelectionApart(text, false);
            return;
        }
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        PackedInsert insert(cursor);
        insert.Add(text);
        insert.Finish();
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        TellOfLineSeparators(this, LineSeparatorsIn(text));
    });
}

// A big paste or cut is built apart: a new document of the box's text before the selection, the
// pasted text (none for a cut) and the text after the selection, on a thread of its own, while the
// window's thread reads the box a piece at a time (BoxReading) and the box is read-only; the new
// document then takes the old one's place, as one step that Ctrl+Z undoes. A cut joins the
// selection for the clipboard too. Cancelled (Escape, the cancel button), it leaves the box and the
// clipboard as they were.
void TMemo::ReplaceSelectionApart(const QString& pasted, bool cut) {
    const QTextCursor selection = textCursor();
    const int from = selection.selectionStart(), to = selection.selectionEnd();
    auto before = std::make_shared<BoxReading>(*this, Reader(*this, 0, from, TextLineBreak()));
    auto taken =
        cut ? std::make_shared<BoxReading>(*this, Reader(*this, from, to, CopyLineBreak())) : nullptr;
    auto after = std::make_shared<BoxReading>(
        *this, Reader(*this, to, document()->characterCount() - 1, TextLineBreak()));
    auto work = [before, pasted, taken, after, look = Look(), shownOn = thread(),
                 this](const FormCommands::Steps& steps) {
        Builder builder(look, shownOn);
        const auto build = [&builder](QStringView piece) { builder.Add(piece); };
        const qsizetype total =
            qsizetype(before->Size() + (taken ? taken->Size() : 0) + after->Size()) + pasted.size();
        qsizetype done = 0;
        if (!EachPiece(*before, steps, done, total, build) ||
            !AddInPieces(builder, QStringView(pasted), steps, done, total))
            return StoppedWork();
        const int caret = builder.Position();  // after the pasted text
        QString copied;
        if (taken && !JoinPieces(*taken, steps, done, total, copied)) return StoppedWork();
        if (!EachPiece(*after, steps, done, total, build)) return StoppedWork();
        auto built = std::make_shared<std::unique_ptr<QTextDocument>>(builder.Finish());
        // Back on the window's thread: the box shows the new document, the caret after the paste.
        return std::function<std::u16string()>(
            [this, built, caret, copied, cut = taken != nullptr, separators = LineSeparatorsIn(pasted)] {
                if (cut) ToClipboard(copied);
                QTextDocument* previous = document();
                Adopt(built->release());
                history_.Keep(previous);
                justCleared_ = false;
                QTextCursor cursor = textCursor();
                cursor.setPosition(caret);
                setTextCursor(cursor);
                ensureCursorVisible();
                TellOfLineSeparators(this, separators);
                return u"";
            });
    };
    RunApart(cut ? FormMessages::Cutting : FormMessages::Pasting, std::move(work));
}

// A big copy is joined apart: the window's thread reads the selection a piece at a time
// (BoxReading) and the copy is joined on a thread of its own, while the box is read-only; the
// clipboard then takes it. Cancelled, it leaves the clipboard as it was.
void TMemo::CopyApart() {
    const QTextCursor selection = textCursor();
    auto reading = std::make_shared<BoxReading>(
        *this, Reader(*this, selection.selectionStart(), selection.selectionEnd(), CopyLineBreak()));
    RunApart(FormMessages::Copying, [reading](const FormCommands::Steps& steps) {
        QString copied;
        qsizetype done = 0;
        if (!JoinPieces(*reading, steps, done, qsizetype(reading->Size()), copied)) return StoppedWork();
        // Back on the window's thread.
        return std::function<std::u16string()>([copied] {
            ToClipboard(copied);
            return u"";
        });
    });
}

// Runs a big paste's, copy's or cut's work on a thread of its own, its progress over the box.
void TMemo::RunApart(std::u16string (*working)(FormTexts::Language), CommandRun::Work work) {
    const FormTexts::Language language = TApplication::MessageLanguage();
    apart_ =
        std::make_unique<CommandRun>(this, QStringView(working(language)).toString(),
                                     QStringView(FormMessages::Cancel(language)).toString(), std::move(work));
    connect(apart_.get(), &CommandRun::Ended, this, &TMemo::EndApart, Qt::QueuedConnection);
    setReadOnly(true);
    emit BusyChanged();
}

void TMemo::EndApart() {
    if (!apart_ || !apart_->HasEnded()) return;
    const std::unique_ptr<CommandRun> run = std::move(apart_);
    setReadOnly(false);
    emit BusyChanged();
    TApplication::Run([&] { run->Result()(); });  // running out of memory: the box keeps its text
}

void TMemo::copy() { CopyOrCut(false); }

void TMemo::cut() { CopyOrCut(true); }

// A copy or cut goes through only with room to serve the clipboard; the box keeps its text either way.
void TMemo::CopyOrCut(bool cut) {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() || (cut && isReadOnly())) return;
    const qsizetype size = cursor.selectionEnd() - cursor.selectionStart();
    if (!RoomFor(size, CopyCost)) {
        TApplication::ShowOutOfMemory();
        return;
    }
    if (size > WaitedText && !isReadOnly()) {
        if (cut)
            ReplaceSelectionApart(QString(), true);
        else
            CopyApart();
        return;
    }
    // At once: a small selection, or one in a box that other work writes or reads (a command, a big
    // paste), which could change its document under a copy made in turns.
    ToClipboard(CopiedText(*document(), cursor));
    if (!cut) return;
    QTextCursor taken = cursor;
    taken.removeSelectedText();  // one step that Ctrl+Z undoes
    setTextCursor(taken);
}

// Qt's own menu, its Copy, Cut, Undo and Redo going through this box's own (the replaced documents,
// room to serve the clipboard, big copies joined apart).
void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    const std::pair<QLatin1String, void (TMemo::*)()> ownActions[] = {
        {QLatin1String("edit-copy"), &TMemo::copy},
        {QLatin1String("edit-cut"), &TMemo::cut},
        {QLatin1String("edit-undo"), &TMemo::undo},
        {QLatin1String("edit-redo"), &TMemo::redo},
    };
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        for (const auto& [own, slot] : ownActions) {
            if (name != own) continue;
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, slot);
        }
        if (name == QLatin1String("edit-undo"))
            action->setEnabled(document()->isUndoAvailable() || history_.CanGoBack());
        else if (name == QLatin1String("edit-redo"))
            action->setEnabled(document()->isRedoAvailable() || history_.CanGoForward());
    }
    menu->exec(event->globalPos());
}
