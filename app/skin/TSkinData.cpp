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
#include <utility>

#include "SkinFrame.h"
#include "SkinPalette.h"
#include "SkinSystemMenu.h"

namespace {

constexpr const char* SkinResource = ":/quorvel/skin.qss";
constexpr const char* SkinProperty = "quorvelSkin";
constexpr const char* TagProperty = "tag";
constexpr const char* PlatformPaletteProperty =
    "quorvelPlatformPalette";  // set while KeepPlatformPalette holds

constexpr const char* RoleWindow = "window";
constexpr const char* RoleControl = "control";
constexpr const char* RoleNone = "none";

struct ControlClass {
    const QMetaObject* widgetClass;
    TSkinData::SkinControl kind;
};

// The widget classes of each kind, subclasses included, the first match counting. xcBitBtn and
// xcControlbar have no widget of their own here: a button with a picture is a QPushButton, and
// tool bars sit in QMainWindow's tool bar areas.
const ControlClass ControlClasses[] = {
    {&SkinSystemMenu::staticMetaObject, TSkinData::xcSystemMenu},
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

std::optional<TSkinData::SkinControl> ControlKindOf(const QWidget* widget) {
    const QMetaObject* widgetClass = widget->metaObject();
    // Only a plain QFrame is a panel: labels, edits and scroll areas are QFrames too.
    if (widgetClass == &QFrame::staticMetaObject) return TSkinData::xcPanel;
    for (const ControlClass& entry : ControlClasses) {
        if (widgetClass->inherits(entry.widgetClass)) return entry.kind;
    }
    return std::nullopt;
}

bool IsWindowOrDialog(const QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

QByteArray ReadCompiledInSkin() {
    QFile file(QString::fromLatin1(SkinResource));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("TSkinData: the compiled-in skin %s is missing", SkinResource);
        return {};
    }
    return file.readAll();
}

}  // namespace

TSkinData::TSkinData(QObject* parent) : QObject(parent), skinStream_(ReadCompiledInSkin()) {
    qApp->installEventFilter(this);
    // A window being destroyed goes before its components; its frame then deletes itself.
    if (parent) connect(parent, &QObject::destroyed, this, [this] { frame_ = nullptr; });
    MarkAllWidgets();
}

TSkinData::~TSkinData() {
    // Nothing to undo when the application object is already gone (both locals of main()).
    if (!qApp) return;
    qApp->removeEventFilter(this);
    if (active_) {
        active_ = false;
        ApplyStyleSheet();
    }
    if (frame_) frame_->Release();
}

void TSkinData::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    ApplyStyleSheet();
    ApplyFrame();
}

void TSkinData::setOptions(SkinOptionSet options) {
    options_ = options;
    if (frame_) frame_->setHintsShown(options_.testFlag(xoCaptionButtonHint));
}

void TSkinData::setSkinControls(SkinControlSet controls) {
    controls_ = controls;
    MarkAllWidgets();
}

void TSkinData::setDisableTag(int tag) {
    disableTag_ = tag;
    MarkAllWidgets();
}

void TSkinData::setSkinStream(const QByteArray& skin) {
    skinStream_ = skin;
    if (active_) ApplyStyleSheet();
}

bool TSkinData::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
        case QEvent::Polish:        // sent before the style polishes the widget: mark it first
        case QEvent::ParentChange:  // may turn a window into a child or back
            MarkWidget(static_cast<QWidget*>(watched));
            break;
        case QEvent::DynamicPropertyChange:
            if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == TagProperty) {
                MarkWidget(static_cast<QWidget*>(watched));
            }
            break;
        default:
            break;
    }
    return false;
}

void TSkinData::MarkAllWidgets() {
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) MarkWidget(widget);
}

void TSkinData::MarkWidget(QWidget* widget) {
    const QString role = QString::fromLatin1(SkinRoleOf(widget));
    if (widget->property(SkinProperty).toString() == role) return;
    widget->setProperty(SkinProperty, role);
    // A style sheet reads dynamic properties when it polishes a widget, so a widget that is
    // already polished is polished again to take the new value. Unpolishing gives back the palette
    // the widget had before the sheet's colours; the platform's palette goes on or off after that.
    if (!widget->testAttribute(Qt::WA_WState_Polished)) return KeepPlatformPalette(widget);
    QStyle* style = widget->style();
    style->unpolish(widget);
    KeepPlatformPalette(widget);
    style->polish(widget);
    widget->updateGeometry();
    widget->update();
}

const char* TSkinData::SkinRoleOf(const QWidget* widget) const {
    bool hasTag = false;
    const int tag = widget->property(TagProperty).toInt(&hasTag);
    if (hasTag && tag == disableTag_) return RoleNone;

    if (const auto kind = ControlKindOf(widget)) return controls_.testFlag(*kind) ? RoleControl : RoleNone;
    // A framed window is still a window: the frame only adds the title bar around it.
    return IsWindowOrDialog(widget) || SkinFrame::Of(widget) ? RoleWindow : RoleControl;
}

// The application palette changes before the sheet: the sheet's polish keeps the palette it
// finds in each widget, and gives it back when the sheet goes.
void TSkinData::ApplyStyleSheet() {
    const QString sheet = active_ ? QString::fromUtf8(skinStream_) : QString();
    ApplyPalette(sheet);
    qApp->setStyleSheet(sheet);
    for (QWidget* widget : QApplication::allWidgets()) KeepPlatformPalette(widget);
}

void TSkinData::ApplyPalette(const QString& sheet) {
    if (active_) {
        if (!platformPalette_) platformPalette_ = QApplication::palette();
        SkinPalette colours;
        QApplication::setPalette(colours.Colours(sheet));
    } else if (platformPalette_) {
        QApplication::setPalette(*std::exchange(platformPalette_, std::nullopt));
    }
}

// A widget left to the platform's look keeps the platform's colours too, while the skin's
// palette is the application's.
void TSkinData::KeepPlatformPalette(QWidget* widget) {
    const bool unskinned = widget->property(SkinProperty).toString() == QLatin1StringView(RoleNone);
    if (unskinned && platformPalette_) {
        QPalette platform = *platformPalette_;
        platform.setResolveMask(~QPalette::ResolveMask(0));  // every colour set, none from the application's
        widget->setPalette(platform);
        widget->setProperty(PlatformPaletteProperty, true);
    } else if (widget->property(PlatformPaletteProperty).toBool()) {
        widget->setPalette(QPalette());  // the inherited palette again
        widget->setProperty(PlatformPaletteProperty, false);
    }
}

void TSkinData::ApplyFrame() {
    if (!active_) {
        if (frame_) frame_->Release();
        return;
    }
    auto* owner = qobject_cast<QWidget*>(parent());
    if (!owner || frame_) return;
    frame_ = new SkinFrame(owner->window());
    frame_->setHintsShown(options_.testFlag(xoCaptionButtonHint));
}
