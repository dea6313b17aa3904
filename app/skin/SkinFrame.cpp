#include "SkinFrame.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QCursor>
#include <QKeySequence>
#include <QPainter>
#include <QRegion>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "SkinCaptionButton.h"
#include "SkinSystemMenu.h"
#include "SkinTitleBar.h"
#include "SkinWindowMove.h"

namespace {

constexpr int BorderWidth = 3;  // the frame's width on each side, at 96 dpi

// A frameless window that the window manager still minimizes, maximizes and closes.
constexpr Qt::WindowFlags FrameFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

}  // namespace

SkinFrame::SkinFrame(QWidget* client)
    : QWidget(nullptr, FrameFlags),
      client_(client),
      clientFlags_(client->windowFlags()),
      titleBar_(new SkinTitleBar(this)),
      systemMenu_(new SkinSystemMenu(this)) {
    const bool shown = client->isVisible();
    const QPoint place = client->pos();
    setWindowTitle(client->windowTitle());
    setWindowIcon(client->windowIcon());

    client->setParent(this);
    // The client keeps its size; the frame is that much larger, and never smaller.
    const QSize decoration(2 * BorderWidth, 2 * BorderWidth + titleBar_->sizeHint().height());
    setMinimumSize(client->minimumSize() + decoration);
    resize(client->size() + decoration);
    HoldSizeIfFixed();
    client->installEventFilter(this);

    connect(titleBar_, &SkinTitleBar::moveRequested, this, &SkinFrame::StartMove);
    connect(titleBar_, &SkinTitleBar::maximizeOrRestoreRequested, this, &SkinFrame::maximizeOrRestore);
    connect(titleBar_, &SkinTitleBar::systemMenuRequested, this, &SkinFrame::showSystemMenu);
    connect(titleBar_->minimizeButton(), &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(titleBar_->maximizeButton(), &QAbstractButton::clicked, this, &SkinFrame::maximizeOrRestore);
    connect(titleBar_->closeButton(), &QAbstractButton::clicked, this, &QWidget::close);

    connect(systemMenu_->restoreAction(), &QAction::triggered, this, &SkinFrame::restore);
    connect(systemMenu_->moveAction(), &QAction::triggered, this, &SkinFrame::MoveFromMenu);
    connect(systemMenu_->minimizeAction(), &QAction::triggered, this, &QWidget::showMinimized);
    connect(systemMenu_->maximizeAction(), &QAction::triggered, this, &SkinFrame::maximize);
    connect(systemMenu_->closeAction(), &QAction::triggered, this, &QWidget::close);
    // Alt+Space opens the system menu from anywhere in the window, as on the platform.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this), &QShortcut::activated, this,
            [this] { showSystemMenu(titleBar_->menuPlace()); });

    if (shown) {
        move(place);
        show();
        client->show();
    }
}

SkinFrame* SkinFrame::Of(const QWidget* client) {
    auto* frame = qobject_cast<SkinFrame*>(client->parentWidget());
    return frame && frame->client() == client ? frame : nullptr;
}

void SkinFrame::setHintsShown(bool shown) {
    for (SkinCaptionButton* button :
         {titleBar_->minimizeButton(), titleBar_->maximizeButton(), titleBar_->closeButton()})
        button->setHintShown(shown);
}

void SkinFrame::showSystemMenu(QPoint globalPos) {
    systemMenu_->popup(globalPos);
    // The first item that can be chosen is highlighted, so the keys work at once.
    for (QAction* item : systemMenu_->actions()) {
        if (item->isEnabled() && !item->isSeparator()) {
            systemMenu_->setActiveAction(item);
            break;
        }
    }
}

void SkinFrame::maximizeOrRestore() { isMaximized() ? restore() : maximize(); }

void SkinFrame::maximize() {
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);  // the window manager maximizes no fixed size
    showMaximized();
}

void SkinFrame::restore() {
    restoring_ = true;
    showNormal();
}

// Neither maximized, minimized nor full screen, a fixed border holds the frame at its smallest
// size, which is the client's own size with the border and the title bar. A size that the window
// manager changed (its resize gesture on a maximized window restores it at the size dragged to)
// goes back to that. On the way back from maximized the size is held once the window manager has
// given the size back: holding it sooner would shrink the window where it was maximized, and the
// window manager would leave it there.
void SkinFrame::HoldSizeIfFixed() {
    if (!clientFlags_.testFlag(Qt::MSWindowsFixedSizeDialogHint)) return;  // the border isn't fixed
    const Qt::WindowStates state = windowState();
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    if (state & Qt::WindowMinimized) return;
    if (restoring_ && size() != minimumSize()) return;
    restoring_ = false;
    setMaximumSize(minimumSize());
}

void SkinFrame::StartMove(QPoint from) {
    if (isMaximized()) return;  // a maximized window stays where it is, as with the platform's frame
    if (!windowHandle() || !SkinWindowMove::Start(windowHandle(), from)) Release();
}

// The window follows the pointer from where it is until a click. Started once the menu has
// closed and let the pointer go, so that the platform can take it.
void SkinFrame::MoveFromMenu() {
    QTimer::singleShot(0, this, [this] { StartMove(QCursor::pos()); });
}

QRect SkinFrame::Inside() const {
    const int border = isMaximized() ? 0 : BorderWidth;  // a maximized window shows no border
    return rect().adjusted(border, border, -border, -border);
}

void SkinFrame::resizeEvent(QResizeEvent*) {
    HoldSizeIfFixed();
    const QRect area = Inside();
    const int titleHeight = titleBar_->sizeHint().height();
    titleBar_->setGeometry(area.left(), area.top(), area.width(), titleHeight);
    if (client_) client_->setGeometry(area.adjusted(0, titleHeight, 0, 0));
}

void SkinFrame::Release() {
    if (!client_ || releasing_) return;
    releasing_ = true;
    QWidget* client = client_;
    client->removeEventFilter(this);
    const bool shown = isVisible();
    const QPoint place = pos();
    const Qt::WindowStates state = windowState();
    hide();
    client->setParent(nullptr, clientFlags_);
    client->move(place);
    client->setWindowState(state);
    if (shown) client->show();
    client_ = nullptr;
    deleteLater();
}

bool SkinFrame::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildRemoved:
            // The client is being destroyed (or taken by someone else): the frame goes with it,
            // now, so that no empty frame is left behind.
            if (static_cast<QChildEvent*>(event)->child() == client_ && !releasing_) {
                client_ = nullptr;
                delete this;
                return true;
            }
            break;
        case QEvent::WindowStateChange:
            titleBar_->setMaximized(isMaximized());
            HoldSizeIfFixed();
            break;
        case QEvent::WindowActivate:
            SyncPlace();
            [[fallthrough]];
        case QEvent::WindowDeactivate:
            update();  // the border follows the title bar's active or inactive colour
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

// Where Qt's idea of the window's place lags behind the platform's (see SkinWindowMove::ScreenOrigin),
// everything placed from it lands in the wrong spot: message boxes centred over the window, the
// input method's candidate list beside the caret. Asking the platform for the place it already has
// brings Qt's idea up to date.
void SkinFrame::SyncPlace() {
    QWindow* platformWindow = windowHandle();
    if (!platformWindow || isMaximized() || isFullScreen()) return;
    const QPoint origin = SkinWindowMove::ScreenOrigin(platformWindow);
    if (origin != platformWindow->position()) platformWindow->setPosition(origin);
}

bool SkinFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != client_) return false;
    switch (event->type()) {
        case QEvent::WindowTitleChange:
            setWindowTitle(client_->windowTitle());
            break;
        case QEvent::WindowIconChange:
            setWindowIcon(client_->windowIcon());
            break;
        case QEvent::ShowToParent:
            show();
            break;
        case QEvent::Close:
            clientCloseSeen_ = true;  // if the client accepts, its hide follows
            break;
        case QEvent::HideToParent:
            if (frameClosing_) break;
            if (std::exchange(clientCloseSeen_, false))
                close();
            else
                hide();
            break;
        default:
            break;
    }
    return false;
}

// The close box, the system menu's Close and the window manager's close all come here: the
// client decides, as a window with a platform frame would.
void SkinFrame::closeEvent(QCloseEvent* event) {
    if (client_ && !client_->isHidden()) {
        frameClosing_ = true;
        const bool closed = client_->close();
        frameClosing_ = false;
        if (!closed) return event->ignore();
    }
    event->accept();
}

void SkinFrame::paintEvent(QPaintEvent*) {
    // The ring around the title bar and the client; the client shows the frame's background.
    QPainter painter(this);
    painter.setClipRegion(QRegion(rect()).subtracted(Inside()));
    painter.fillRect(rect(), titleBar_->bandColor());
}
