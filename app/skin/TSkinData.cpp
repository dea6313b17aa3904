#include "TSkinData.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <optional>

namespace {

constexpr const char* kSkinResource = ":/quorvel/skin.qss";
constexpr const char* kSkinProperty = "quorvelSkin";
constexpr const char* kTagProperty = "tag";

constexpr const char* kRoleWindow = "window";
constexpr const char* kRoleControl = "control";
constexpr const char* kRoleNone = "none";

struct ControlClass {
    const QMetaObject* widgetClass;
    TSkinData::SkinControl kind;
};

// The widget classes of each kind, subclasses included. xcBitBtn, xcControlbar and xcSystemMenu
// have no widget of their own here: a button with a picture is a QPushButton, tool bars sit in
// QMainWindow's tool bar areas, and the system menu belongs to the platform's title bar.
const ControlClass kControlClasses[] = {
    {&QMenuBar::staticMetaObject, TSkinData::xcMainMenu},
    {&QMenu::staticMetaObject, TSkinData::xcPopupMenu},
    {&QToolBar::staticMetaObject, TSkinData::xcToolbar},
    {&QComboBox::staticMetaObject, TSkinData::xcCombo},
    {&QCheckBox::staticMetaObject, TSkinData::xcCheckBox},
    {&QRadioButton::staticMetaObject, TSkinData::xcRadioButton},
    {&QProgressBar::staticMetaObject, TSkinData::xcProgress},
    {&QScrollBar::staticMetaObject, TSkinData::xcScrollbar},
    {&QLineEdit::staticMetaObject, TSkinData::xcEdit},
    {&QPlainTextEdit::staticMetaObject, TSkinData::xcEdit},
    {&QTextEdit::staticMetaObject, TSkinData::xcEdit},
    {&QPushButton::staticMetaObject, TSkinData::xcButton},
    {&QToolButton::staticMetaObject, TSkinData::xcSpeedButton},
    {&QAbstractSpinBox::staticMetaObject, TSkinData::xcSpin},
    {&QGroupBox::staticMetaObject, TSkinData::xcGroupBox},
    {&QStatusBar::staticMetaObject, TSkinData::xcStatusBar},
    {&QTabBar::staticMetaObject, TSkinData::xcTab},
    {&QTabWidget::staticMetaObject, TSkinData::xcTab},
    {&QSlider::staticMetaObject, TSkinData::xcTrackBar},
};

std::optional<TSkinData::SkinControl> controlKindOf(const QWidget* widget) {
    const QMetaObject* widgetClass = widget->metaObject();
    // Only a plain QFrame is a panel: labels, edits and scroll areas are QFrames too.
    if (widgetClass == &QFrame::staticMetaObject) return TSkinData::xcPanel;
    for (const ControlClass& entry : kControlClasses) {
        if (widgetClass->inherits(entry.widgetClass)) return entry.kind;
    }
    return std::nullopt;
}

bool isWindowOrDialog(const QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

QByteArray readCompiledInSkin() {
    QFile file(QString::fromLatin1(kSkinResource));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("TSkinData: the compiled-in skin %s is missing", kSkinResource);
        return {};
    }
    return file.readAll();
}

}  // namespace

TSkinData::TSkinData(QObject* parent) : QObject(parent), m_skinStream(readCompiledInSkin()) {
    qApp->installEventFilter(this);
    markAllWidgets();
}

TSkinData::~TSkinData() {
    // Nothing to undo when the application object is already gone (both locals of main()).
    if (!qApp) return;
    qApp->removeEventFilter(this);
    if (m_active) qApp->setStyleSheet(QString());
}

void TSkinData::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    applyStyleSheet();
}

void TSkinData::setSkinControls(SkinControlSet controls) {
    m_controls = controls;
    markAllWidgets();
}

void TSkinData::setDisableTag(int tag) {
    m_disableTag = tag;
    markAllWidgets();
}

void TSkinData::setSkinStream(const QByteArray& skin) {
    m_skinStream = skin;
    if (m_active) applyStyleSheet();
}

bool TSkinData::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
        case QEvent::Polish:        // sent before the style polishes the widget: mark it first
        case QEvent::ParentChange:  // may turn a window into a child or back
            markWidget(static_cast<QWidget*>(watched));
            break;
        case QEvent::DynamicPropertyChange:
            if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kTagProperty) {
                markWidget(static_cast<QWidget*>(watched));
            }
            break;
        default:
            break;
    }
    return false;
}

void TSkinData::markAllWidgets() {
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) markWidget(widget);
}

void TSkinData::markWidget(QWidget* widget) {
    const QString role = QString::fromLatin1(skinRoleOf(widget));
    if (widget->property(kSkinProperty).toString() == role) return;
    widget->setProperty(kSkinProperty, role);
    // A style sheet reads dynamic properties when it polishes a widget, so a widget that is
    // already polished is polished again to take the new value.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        QStyle* style = widget->style();
        style->unpolish(widget);
        style->polish(widget);
        widget->updateGeometry();
        widget->update();
    }
}

const char* TSkinData::skinRoleOf(const QWidget* widget) const {
    bool hasTag = false;
    const int tag = widget->property(kTagProperty).toInt(&hasTag);
    if (hasTag && tag == m_disableTag) return kRoleNone;

    if (const auto kind = controlKindOf(widget)) return m_controls.testFlag(*kind) ? kRoleControl : kRoleNone;
    return isWindowOrDialog(widget) ? kRoleWindow : kRoleControl;
}

void TSkinData::applyStyleSheet() {
    qApp->setStyleSheet(m_active ? QString::fromUtf8(m_skinStream) : QString());
}
