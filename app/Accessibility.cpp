#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>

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
