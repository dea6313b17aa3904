#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

#include "TKeyEdit.h"
#include "TLabel.h"
#include "Unit1.h"
#include "app/skin/SkinFrame.h"

namespace {

// ---- password boxes: the mask character instead of the text ----------------------------------

QAccessible::UpdateHandler NextHandler = nullptr;
void MaskPasswordText(QAccessibleEvent* event);

// The box whose text the event carries, when that text is a password's.
QLineEdit* PasswordBoxOf(QAccessibleEvent* event) {
    QObject* object = event->object();
    if (!object) {
        if (QAccessibleInterface* iface = event->accessibleInterface()) object = iface->object();
    }
    auto* box = qobject_cast<QLineEdit*>(object);
    return box && box->echoMode() != QLineEdit::Normal ? box : nullptr;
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
    QAccessible::installUpdateHandler(MaskPasswordText);
}

void MaskPasswordText(QAccessibleEvent* event) {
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

// The key box: its length, cursor and selection, never its text (as Qt tells of a password box).
// Its edits change the key at the places they name; Qt's own interface for a line edit would set
// the whole text anew, which the box could only take as an edit at its cursor.
class KeyBox : public QAccessibleWidget,
               public QAccessibleTextInterface,
               public QAccessibleEditableTextInterface {
public:
    explicit KeyBox(TKeyEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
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
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(MaskPasswordText);
    if (previous != MaskPasswordText) NextHandler = previous;
}
