#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "TKeyEdit.h"
#include "TLabel.h"
#include "TMemo.h"
#include "Unit1.h"
#include "app/skin/SkinFrame.h"

namespace {

// ---- text events: a password box's masked, a text box's lines readable ----------------------

QAccessible::UpdateHandler NextHandler = nullptr;
void FilterTextEvents(QAccessibleEvent* event);

QObject* ObjectOf(QAccessibleEvent* event) {
    if (QObject* object = event->object()) return object;
    QAccessibleInterface* iface = event->accessibleInterface();
    return iface ? iface->object() : nullptr;
}

// The box whose text the event carries, when that text is a password's.
QLineEdit* PasswordBoxOf(QAccessibleEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(ObjectOf(event));
    return box && box->echoMode() != QLineEdit::Normal ? box : nullptr;
}

// A text box's text as a screen reader should read it: the U+2028 between packed lines and the
// U+2029 that Qt gives for a block break both read as the line break they are, one character for
// one, so no offset moves.
QString ReadableLines(QString text) {
    return text.replace(QChar(QChar::LineSeparator), u'\n').replace(QChar(QChar::ParagraphSeparator), u'\n');
}

// As many mask characters as text has characters; nothing for a box that shows nothing.
QString Masked(const QLineEdit* box, const QString& text) {
    if (box->echoMode() == QLineEdit::NoEcho) return {};
    const auto mask = QChar(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box));
    return QString(text.size(), mask);
}

// Sends the event on to whoever handled updates before: the next handler, or the platform's own
// (reached through updateAccessibility while this filter stands aside).
void Forward(QAccessibleEvent* event) {
    if (NextHandler) {
        NextHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(FilterTextEvents);
}

// A text box's text-change events with its lines readable (the event's own text is a copy).
void ReadLines(QAccessibleEvent* event) {
    switch (event->type()) {
        case QAccessible::TextInserted: {
            auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            QAccessibleTextInsertEvent readable(event->object(), inserted->changePosition(),
                                                ReadableLines(inserted->textInserted()));
            return Forward(&readable);
        }
        case QAccessible::TextRemoved: {
            auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
            QAccessibleTextRemoveEvent readable(event->object(), removed->changePosition(),
                                                ReadableLines(removed->textRemoved()));
            return Forward(&readable);
        }
        case QAccessible::TextUpdated: {
            auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
            QAccessibleTextUpdateEvent readable(event->object(), updated->changePosition(),
                                                ReadableLines(updated->textRemoved()),
                                                ReadableLines(updated->textInserted()));
            return Forward(&readable);
        }
        default:
            return Forward(event);
    }
}

void FilterTextEvents(QAccessibleEvent* event) {
    if (event->object() && qobject_cast<TMemo*>(event->object())) return ReadLines(event);
    QLineEdit* box = PasswordBoxOf(event);
    if (!box) return Forward(event);
    switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            QAccessibleTextInsertEvent masked(box, inserted->changePosition(),
                                              Masked(box, inserted->textInserted()));
            return Forward(&masked);
        }
        case QAccessible::TextRemoved: {
            const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
            QAccessibleTextRemoveEvent masked(box, removed->changePosition(),
                                              Masked(box, removed->textRemoved()));
            return Forward(&masked);
        }
        case QAccessible::TextUpdated: {
            const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
            QAccessibleTextUpdateEvent masked(box, updated->changePosition(),
                                              Masked(box, updated->textRemoved()),
                                              Masked(box, updated->textInserted()));
            return Forward(&masked);
        }
        case QAccessible::ValueChanged: {
            QAccessibleValueChangeEvent masked(box, Masked(box, box->text()));
            return Forward(&masked);
        }
        default:  // the events that carry no text: focus, cursor, selection, states
            return Forward(event);
    }
}

// ---- interfaces of the program's own widgets ------------------------------------------------

// A label: a caption, or, with a click handler, a link pressed by its one action. Asked each
// time, as the handler may be connected after the interface was first made.
class Label : public QAccessibleWidget {
public:
    explicit Label(TLabel* label) : QAccessibleWidget(label) {}

    QAccessible::Role role() const override {
        return LabelWidget()->HasClickHandler() ? QAccessible::Link : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? LabelWidget()->text() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = LabelWidget()->HasClickHandler();
        return state;
    }
    // A caption names the control it is the buddy of.
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto relations = QAccessibleWidget::relations(match);
        if (LabelWidget()->buddy() && (match & QAccessible::Labelled))
            relations.append(
                {QAccessible::queryAccessibleInterface(LabelWidget()->buddy()), QAccessible::Labelled});
        return relations;
    }
    QStringList actionNames() const override {
        return LabelWidget()->HasClickHandler() ? QStringList{pressAction()}
                                                : QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (LabelWidget()->HasClickHandler() && action == pressAction())
            emit LabelWidget()->Click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TLabel* LabelWidget() const { return static_cast<TLabel*>(widget()); }
};

// A text box of the program's own: an editable text whose text and edits each box gives in its own way.
class EditableTextBox : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit EditableTextBox(QWidget* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
};

// The key box: its length, cursor and selection, never its text (as Qt tells of a password box).
// Its edits change the key at the places they name; Qt's own interface for a line edit would set
// the whole text anew, which the box could only take as an edit at its cursor.
class KeyBox : public EditableTextBox {
public:
    explicit KeyBox(TKeyEdit* box) : EditableTextBox(box) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = Box()->isReadOnly();
        state.passwordEdit = true;
        state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Masked(Box(), Box()->text()) : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) Edit(0, characterCount(), text);
    }

    // The text: its length and places only.
    QString text(int /*startOffset*/, int /*endOffset*/) const override { return {}; }
    int characterCount() const override { return int(Box()->text().size()); }
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override {
        return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
    void scrollToSubstring(int startIndex, int endIndex) override {
        Box()->setCursorPosition(endIndex);
        Box()->setCursorPosition(startIndex);
    }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Box()->hasSelectedText()) return;
        *startOffset = Box()->selectionStart();
        *endOffset = *startOffset + Box()->selectionLength();
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) Box()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) Box()->setSelection(startOffset, endOffset - startOffset);
    }

    // The edits. A range that starts outside the key or ends before it starts changes nothing; one
    // that ends past the key ends at its end.
    void deleteText(int startOffset, int endOffset) override { Edit(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { Edit(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        Edit(startOffset, endOffset, text);
    }

private:
    TKeyEdit* Box() const { return static_cast<TKeyEdit*>(widget()); }
    void Edit(int start, int end, const QString& text) {
        const int length = characterCount();
        if (Box()->isReadOnly() || start < 0 || start > length || end < start) return;
        Box()->ReplaceKey(start, std::min(end, length) - start, text);
    }
};

// A text box (TMemo): what Qt tells of a plain text edit, with its lines readable (ReadableLines) and
// a whole-text change made as the box's own replacement, which Ctrl+Z takes back.
class MemoBox : public EditableTextBox {
public:
    explicit MemoBox(TMemo* box) : EditableTextBox(box) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = true;
        state.readOnly = Box()->isReadOnly();
        state.editable = !Box()->isReadOnly();
        return state;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? text(0, characterCount()) : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
        if (!Box()->isReadOnly()) Box()->SetText(text);
    }

    QString text(int startOffset, int endOffset) const override {
        return ReadableLines(Range(startOffset, endOffset).selectedText());
    }
    int characterCount() const override { return Box()->document()->characterCount() - 1; }
    QRect characterRect(int offset) const override {
        const QTextCursor at = Range(offset, offset);
        const QString character = text(offset, offset + 1);
        if (character.isEmpty()) return {};
        QRect rect = Box()->cursorRect(at);
        rect.setWidth(Box()->fontMetrics().horizontalAdvance(character));
        rect.moveTopLeft(Box()->viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Box()->cursorForPosition(Box()->viewport()->mapFromGlobal(point)).position();
    }
    // One style over the whole text: the box has no rich text.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const bool inText = offset >= 0 && offset <= characterCount();
        *startOffset = inText ? 0 : -1;
        *endOffset = inText ? characterCount() : -1;
        return {};
    }
    int cursorPosition() const override { return Box()->textCursor().position(); }
    void setCursorPosition(int position) override { Box()->setTextCursor(Range(position, position)); }
    void scrollToSubstring(int startIndex, int /*endIndex*/) override {
        Box()->setTextCursor(Range(startIndex, startIndex));
        Box()->ensureCursorVisible();
    }
    int selectionCount() const override { return Box()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = Box()->textCursor();
        const bool selected = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = selected ? cursor.selectionStart() : 0;
        *endOffset = selected ? cursor.selectionEnd() : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0) return;
        QTextCursor cursor = Box()->textCursor();
        cursor.clearSelection();
        Box()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) Box()->setTextCursor(Range(startOffset, endOffset));
    }

    // The line, word or character at, before or after an offset, found as Qt finds them in a text
    // document (a packed line ends at its separator as a block's line at the block's end).
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return Piece(Boundaries(offset, boundary), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        return Piece(Boundaries(Boundaries(offset, boundary).first - 1, boundary), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return Piece(Boundaries(Boundaries(offset, boundary).second, boundary), startOffset, endOffset);
    }

    void deleteText(int startOffset, int endOffset) override {
        if (!Box()->isReadOnly()) Range(startOffset, endOffset).removeSelectedText();
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (!Box()->isReadOnly()) Range(startOffset, endOffset).insertText(text);
    }

private:
    TMemo* Box() const { return static_cast<TMemo*>(widget()); }
    // A cursor over the text from start to end, each kept within the text.
    QTextCursor Range(int start, int end) const {
        QTextCursor cursor(Box()->document());
        cursor.setPosition(std::clamp(start, 0, characterCount()));
        cursor.setPosition(std::clamp(end, 0, characterCount()), QTextCursor::KeepAnchor);
        return cursor;
    }
    // Lines as laid out in the box; words, sentences and paragraphs within the line, as Qt finds
    // them in a block of its own (within a block Qt would look for them across the separators).
    QPair<int, int> Boundaries(int offset, QAccessible::TextBoundaryType boundary) const {
        const QTextCursor at = Range(offset, offset);
        if (boundary == QAccessible::LineBoundary || boundary == QAccessible::CharBoundary)
            return QAccessible::qAccessibleTextBoundaryHelper(at, boundary);
        const QString blockText = at.block().text();
        const int inBlock = at.positionInBlock();
        const qsizetype start =
            inBlock == 0 ? 0 : blockText.lastIndexOf(QChar(QChar::LineSeparator), inBlock - 1) + 1;
        qsizetype end = blockText.indexOf(QChar(QChar::LineSeparator), inBlock);
        if (end < 0) end = blockText.size();
        QTextDocument line(blockText.mid(start, end - start));
        QTextCursor inLine(&line);
        inLine.setPosition(int(inBlock - start));
        const QPair<int, int> found = QAccessible::qAccessibleTextBoundaryHelper(inLine, boundary);
        const int lineStart = at.block().position() + int(start);
        return {lineStart + found.first, lineStart + found.second};
    }
    QString Piece(QPair<int, int> boundaries, int* startOffset, int* endOffset) const {
        *startOffset = boundaries.first;
        *endOffset = boundaries.second;
        return text(boundaries.first, boundaries.second);
    }
};

// A window (or a window's client) whose controls hidden for good are not among its children.
class ShownControls : public QAccessibleWidget {
public:
    ShownControls(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(Children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> Children() const {
        QList<QWidget*> children;
        for (QWidget* control : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool hiddenForGood =
                control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
            if (!control->isWindow() && !hiddenForGood) children.append(control);
        }
        return children;
    }
};

QAccessibleInterface* ProgramInterfaces(const QString& className, QObject* object) {
    if (className == QLatin1StringView(TLabel::staticMetaObject.className())) {
        return new Label(static_cast<TLabel*>(object));
    }
    if (className == QLatin1StringView(TKeyEdit::staticMetaObject.className()))
        return new KeyBox(static_cast<TKeyEdit*>(object));
    if (className == QLatin1StringView(TMemo::staticMetaObject.className()))
        return new MemoBox(static_cast<TMemo*>(object));
    if (className == QLatin1StringView(TForm1::staticMetaObject.className()))
        return new ShownControls(static_cast<QWidget*>(object), QAccessible::Client);
    if (className == QLatin1StringView(SkinFrame::staticMetaObject.className()))
        return new ShownControls(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

void Accessibility::Install() {
    QAccessible::removeFactory(ProgramInterfaces);
    QAccessible::installFactory(ProgramInterfaces);
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(FilterTextEvents);
    if (previous != FilterTextEvents) NextHandler = previous;
}
