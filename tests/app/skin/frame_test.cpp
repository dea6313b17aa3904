// The frame that the skin draws around its owner window: title bar parts under the mouse, hints
// and system-menu items in the user's language, the caption buttons and menu items at work, and
// what happens to the window inside (its size, closing it, destroying it, turning the skin off).
// Offscreen: the platform can't move windows here, which is where the platform frame comes back.
#include <QContextMenuEvent>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "app/skin/SkinCaptionButton.h"
#include "app/skin/SkinFrame.h"
#include "app/skin/SkinSystemMenu.h"
#include "app/skin/SkinTitleBar.h"
#include "app/skin/TSkinData.h"
#include "skin_tests.h"
#include "version/QuorvelVersion.h"

namespace {

// A window of the design's client size that owns an active skin, as the program's main window.
struct SkinnedWindow {
    // The flags, the size and the minimum size are set before the skin is turned on, so the frame
    // is built around a window that already has them. The fixed-border test passes its hint in
    // here for that reason.
    explicit SkinnedWindow(Qt::WindowFlags flags = Qt::Window) : window(std::make_unique<ClosingWindow>()) {
        window->setWindowFlags(flags);
        window->resize(505, 373);
        window->setMinimumSize(window->size());
        skin = new TSkinData(window.get());
        skin->setActive(true);
    }
    // Counts its close events and accepts them unless told otherwise.
    struct ClosingWindow : QWidget {
        // Tests compare this with exactly 1, so a close request that skips the window or reaches
        // it twice shows up.
        int closeEvents = 0;
        bool refuse = false;
        void closeEvent(QCloseEvent* event) override {
            ++closeEvents;
            // An ignored event makes QWidget::close() return false and leaves the window on
            // screen.
            refuse ? event->ignore() : event->accept();
        }
    };
    // Looked up afresh on each call, because turning the skin off and on again replaces the frame.
    // A test that follows one frame past its end holds it in a QPointer instead.
    SkinFrame* frame() const { return SkinFrame::Of(window.get()); }
    // Goes through the frame without a check, so call it only while the window is framed.
    SkinTitleBar* titleBar() const { return frame()->titleBar(); }
    std::unique_ptr<ClosingWindow> window;
    // Belongs to the window, which is its parent: it is gone once the window is reset, and nothing
    // here deletes it.
    TSkinData* skin;
};

// Texts come back in menu order and as stored, with the & of the mnemonic and the tab before the
// shortcut, so the expected lists have to spell those out too.
QStringList ItemTexts(const SkinSystemMenu& menu) {
    QStringList texts;
    for (const QAction* item : menu.actions())
        if (!item->isSeparator()) texts << item->text();
    return texts;
}

}  // namespace

// Tests share only skinned_. Each one builds its own window, by showSkinned() or directly when it
// needs other flags, and cleanup() takes it down, so no window state passes from one test or data
// row to the next.
class FrameTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SkinnedWindow> skinned_;

    void showSkinned() {
        skinned_ = std::make_unique<SkinnedWindow>();
        // Showing the inner window brings up the frame, and the wait is on the frame because that
        // is now the top-level window.
        skinned_->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(skinned_->frame()));
    }

private slots:
    // QTest runs this after each test function and each data row, failed ones included. Putting
    // the C locale back keeps a language row from changing the English hints that
    // hintsFollowTheOption() expects.
    void cleanup() {
        skinned_.reset();
        QLocale::setDefault(QLocale::c());
    }

    void windowKeepsItsSizeBelowTheTitleBar() {
        showSkinned();
        SkinFrame* frame = skinned_->frame();
        QVERIFY(frame);
        // window() climbs to the top-level widget, so this shows that the owner window has become
        // a child inside the frame.
        QCOMPARE(skinned_->window->window(), frame);
        QVERIFY(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(skinned_->window->size(), QSize(505, 373));
        const QRect titleBar = skinned_->titleBar()->geometry();
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. For a bar at y 0
        // that is 30 high it gives 29, so the window has to start at 30, with no gap and no
        // overlap.
        QCOMPARE(skinned_->window->geometry().top(), titleBar.bottom() + 1);
        QCOMPARE(skinned_->window->geometry().left(), titleBar.left());
        QCOMPARE(skinned_->window->width(), titleBar.width());
        QCOMPARE(frame->minimumSize(), frame->size());  // never smaller than the design
    }

    void titleBarParts_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<SkinTitleBar::Part>("part");
        QTest::newRow("icon") << "icon" << SkinTitleBar::Icon;
        // The bar's far left column counts as the icon although it lies outside the icon's own
        // rectangle.
        QTest::newRow("left of the icon") << "left edge" << SkinTitleBar::Icon;
        QTest::newRow("caption") << "middle" << SkinTitleBar::Caption;
        QTest::newRow("minimize") << "minimize" << SkinTitleBar::MinimizeButton;
        QTest::newRow("maximize") << "maximize" << SkinTitleBar::MaximizeButton;
        QTest::newRow("close") << "close" << SkinTitleBar::CloseButton;
        QTest::newRow("right edge") << "right edge" << SkinTitleBar::CloseButton;
        // Rows run from 0 to height - 1, so y = height is the first point outside the bar.
        QTest::newRow("below") << "below" << SkinTitleBar::Nowhere;
    }
    void titleBarParts() {
        QFETCH(QString, where);
        QFETCH(SkinTitleBar::Part, part);
        showSkinned();
        SkinTitleBar* bar = skinned_->titleBar();
        const int middle = bar->height() / 2;
        // The data rows are made before there is a window, so they carry only names. The points
        // are worked out here from the real geometry.
        const QMap<QString, QPoint> points{
            {"icon", bar->iconRect().center()},
            {"left edge", QPoint(0, middle)},
            {"middle", QPoint(bar->width() / 2, middle)},
            {"minimize", bar->minimizeButton()->geometry().center()},
            {"maximize", bar->maximizeButton()->geometry().center()},
            {"close", bar->closeButton()->geometry().center()},
            {"right edge", QPoint(bar->width() - 1, 0)},
            {"below", QPoint(bar->width() / 2, bar->height())},
        };
        // The map is const, so an unknown name gives a default QPoint(0, 0) and not an error: a
        // misspelt row would quietly test the top left corner.
        QCOMPARE(bar->partAt(points[where]), part);
        // The buttons sit at the right, close rightmost; the icon at the left.
        QVERIFY(bar->minimizeButton()->x() < bar->maximizeButton()->x());
        QVERIFY(bar->maximizeButton()->x() < bar->closeButton()->x());
        // QRect::right() is x + width - 1, so equality means the close button touches the bar's
        // right edge. The "right edge" row depends on that.
        QCOMPARE(bar->closeButton()->geometry().right(), bar->width() - 1);
    }

    void hintsAndItemsInTheUsersLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("hints");  // minimize, maximize, close, then maximize when maximized
        QTest::addColumn<QStringList>("items");
        QTest::newRow("zh_CN") << "zh_CN" << QStringList{"最小化", "最大化", "关闭", "还原"}
                               << QStringList{"还原(&R)",   "移动(&M)",   "大小(&S)",
                                              "最小化(&N)", "最大化(&X)", "关闭(&C)\tAlt+F4"};
        // The same texts as for zh_CN: the language decides, not the territory.
        QTest::newRow("zh_TW") << "zh_TW" << QStringList{"最小化", "最大化", "关闭", "还原"}
                               << QStringList{"还原(&R)",   "移动(&M)",   "大小(&S)",
                                              "最小化(&N)", "最大化(&X)", "关闭(&C)\tAlt+F4"};
        QTest::newRow("en_US") << "en_US" << QStringList{"Minimize", "Maximize", "Close", "Restore"}
                               << QStringList{"&Restore",  "&Move",     "&Size",
                                              "Mi&nimize", "Ma&ximize", "&Close\tAlt+F4"};
        QTest::newRow("C") << "C" << QStringList{"Minimize", "Maximize", "Close", "Restore"}
                           << QStringList{"&Restore",  "&Move",     "&Size",
                                          "Mi&nimize", "Ma&ximize", "&Close\tAlt+F4"};
        // A language other than Chinese gets the English texts.
        QTest::newRow("ja_JP") << "ja_JP" << QStringList{"Minimize", "Maximize", "Close", "Restore"}
                               << QStringList{"&Restore",  "&Move",     "&Size",
                                              "Mi&nimize", "Ma&ximize", "&Close\tAlt+F4"};
    }
    void hintsAndItemsInTheUsersLanguage() {
        QFETCH(QString, locale);
        QFETCH(QStringList, hints);
        QFETCH(QStringList, items);
        // Has to come before showSkinned(), so that the title bar and the menu are made under the
        // row's locale.
        QLocale::setDefault(QLocale(locale));
        showSkinned();
        SkinTitleBar* bar = skinned_->titleBar();
        QCOMPARE(bar->minimizeButton()->toolTip(), hints[0]);
        QCOMPARE(bar->maximizeButton()->toolTip(), hints[1]);
        QCOMPARE(bar->closeButton()->toolTip(), hints[2]);
        QCOMPARE(bar->closeButton()->accessibleName(), hints[2]);
        QCOMPARE(ItemTexts(*skinned_->frame()->systemMenu()), items);
        skinned_->frame()->showMaximized();
        // The change of state arrives through the event loop, hence the wait. Once the hint has
        // changed, the glyph is expected to have changed with it and is compared at once.
        QTRY_COMPARE(bar->maximizeButton()->toolTip(), hints[3]);
        QCOMPARE(bar->maximizeButton()->glyph(), SkinCaptionButton::Restore);
    }

    void hintsFollowTheOption() {
        showSkinned();
        SkinCaptionButton* close = skinned_->titleBar()->closeButton();
        // setOptions() replaces the whole set, so leaving xoCaptionButtonHint out turns the hints
        // off. The second call below brings them back on a live button, with no new window.
        skinned_->skin->setOptions(TSkinData::xoPreview | TSkinData::xoToolbarBK);
        QCOMPARE(close->toolTip(), QString());
        QCOMPARE(close->accessibleName(), QStringLiteral("Close"));  // still named for assistive tools
        skinned_->skin->setOptions(TSkinData::xoCaptionButtonHint);
        QCOMPARE(close->toolTip(), QStringLiteral("Close"));
    }

    // Alt+Space from a control of the window, a right click on the title bar, a click on the icon.
    void systemMenuOpens_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Alt+Space") << "Alt+Space";
        QTest::newRow("right click on the caption") << "right click";
        QTest::newRow("right click on the icon") << "right click on the icon";
        QTest::newRow("click on the icon") << "icon";
    }
    void systemMenuOpens() {
        QFETCH(QString, how);
        showSkinned();
        // The key press must start at a control inside the window, not at the frame, to show that
        // Alt+Space finds its way out to the frame's menu.
        auto* control = new QWidget(skinned_->window.get());
        control->setFocusPolicy(Qt::StrongFocus);
        control->show();
        skinned_->frame()->activateWindow();
        // Keyboard focus takes effect only in the active window, so the test waits for activation
        // before it sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(skinned_->frame()));
        control->setFocus();
        SkinTitleBar* bar = skinned_->titleBar();
        const QPoint caption(bar->width() / 2, bar->height() / 2);
        if (how == "Alt+Space") {
            QTest::keyClick(control, Qt::Key_Space, Qt::AltModifier);
        } else if (how.startsWith("right click")) {
            // Both right-click rows come through here, and only the one that ends in "icon" aims
            // at the icon. The row named just "icon" fails the startsWith() test and goes to the
            // left click below.
            const QPoint at = how.endsWith("icon") ? bar->iconRect().center() : caption;
            // QTest's mouse functions send a widget plain mouse events, and the context menu event
            // normally comes from the window layer above it, so it is built and sent by hand.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
            QCoreApplication::sendEvent(bar, &event);
        } else {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->iconRect().center());
        }
        SkinSystemMenu* menu = skinned_->frame()->systemMenu();
        QTRY_VERIFY(menu->isVisible());
        // Restore comes first in the menu but is disabled while the window is neither maximized
        // nor minimized, so the highlight lands on Move.
        QCOMPARE(menu->activeAction(), menu->moveAction());  // the first item that can be chosen
        menu->close();
    }

    void systemMenuItemsFollowTheWindowsState() {
        showSkinned();
        SkinFrame* frame = skinned_->frame();
        SkinSystemMenu* menu = frame->systemMenu();
        // Gives one digit for each item, in the order restore, move, size, minimize, maximize,
        // close, so that one comparison covers the whole menu and a failure shows which item is
        // wrong.
        const auto enabled = [menu] {
            QString states;
            for (QAction* item : {menu->restoreAction(), menu->moveAction(), menu->sizeAction(),
                                  menu->minimizeAction(), menu->maximizeAction(), menu->closeAction()})
                states += item->isEnabled() ? '1' : '0';
            return states;
        };
        // The menu is never opened in this test, so its items are brought up to date by hand after
        // each change of state.
        menu->updateItems();
        // Read by position: restore off, move on, size off, minimize, maximize and close on.
        QCOMPARE(enabled(), QStringLiteral("010111"));
        frame->showMaximized();
        QTRY_VERIFY(frame->isMaximized());
        menu->updateItems();
        // Maximized: restore on, move and size off, minimize on, maximize off, close on.
        QCOMPARE(enabled(), QStringLiteral("100101"));
        QCOMPARE(menu->defaultAction(), menu->closeAction());
    }

    void captionButtonsAndMenuItemsWork() {
        showSkinned();
        SkinFrame* frame = skinned_->frame();
        SkinTitleBar* bar = skinned_->titleBar();
        const QSize normal = frame->size();

        QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
        QTRY_VERIFY(frame->isMaximized());
        QTRY_VERIFY(skinned_->window->width() > 505);  // the window inside follows
        QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame->isMaximized());
        QTRY_COMPARE(frame->size(), normal);

        // QAction::trigger() does nothing on a disabled action, so these steps also need each item
        // to be enabled at that moment, although the menu isn't opened.
        frame->systemMenu()->maximizeAction()->trigger();
        QTRY_VERIFY(frame->isMaximized());
        frame->systemMenu()->restoreAction()->trigger();
        QTRY_VERIFY(!frame->isMaximized());

        QTest::mouseClick(bar->minimizeButton(), Qt::LeftButton);
        QTRY_VERIFY(frame->isMinimized());
        // Back to normal first, or the check after the menu's Minimize would pass on the state the
        // button left behind.
        frame->showNormal();
        QTRY_VERIFY(!frame->isMinimized());
        frame->systemMenu()->minimizeAction()->trigger();
        QTRY_VERIFY(frame->isMinimized());
    }

    // The window manager's own resize gestures are held off by the frame's maximum size, which
    // maximizing lifts and restoring sets again.
    void aFixedBorderHoldsTheSizeWhileNotMaximized() {
        skinned_ = std::make_unique<SkinnedWindow>(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
        skinned_->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(skinned_->frame()));
        SkinFrame* frame = skinned_->frame();
        const QSize normal = frame->size();
        // Equal minimum and maximum sizes leave no room to resize in either direction.
        QCOMPARE(frame->minimumSize(), normal);
        QCOMPARE(frame->maximumSize(), normal);

        QTest::mouseClick(skinned_->titleBar()->maximizeButton(), Qt::LeftButton);
        QTRY_VERIFY(frame->isMaximized());
        // A maximum size still in force would keep the inner window at 505, so growing past it
        // proves that the limit was lifted.
        QTRY_VERIFY(skinned_->window->width() > 505);
        // QWIDGETSIZE_MAX is Qt's value for no limit.
        QCOMPARE(frame->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        frame->systemMenu()->restoreAction()->trigger();
        QTRY_COMPARE(frame->size(), normal);
        QCOMPARE(frame->maximumSize(), normal);
        QCOMPARE(skinned_->window->size(), QSize(505, 373));

        // The second round restores without the menu's Restore item, so the limit has to come back
        // on the change of state itself and not only as part of that command.
        frame->systemMenu()->maximizeAction()->trigger();
        QTRY_VERIFY(frame->isMaximized());
        frame->showNormal();  // restored by the window manager, as its resize gesture does
        QTRY_COMPARE(frame->size(), normal);
        QCOMPARE(frame->maximumSize(), normal);
    }

    void withoutAFixedBorderTheSizeIsFree() {
        showSkinned();
        QCOMPARE(skinned_->frame()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }

    void doubleClickOnTheCaptionMaximizesAndRestores() {
        showSkinned();
        SkinFrame* frame = skinned_->frame();
        SkinTitleBar* bar = skinned_->titleBar();
        const QPoint caption(bar->width() / 2, bar->height() / 2);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, caption);
        QTRY_VERIFY(frame->isMaximized());
        QTest::mouseDClick(bar, Qt::LeftButton, {}, caption);
        QTRY_VERIFY(!frame->isMaximized());
        // Sent to the bar itself at the close button's centre, so the bar has to tell by position
        // that this is not the caption.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->closeButton()->geometry().center());
        QVERIFY(!frame->isMaximized());  // not on a button
    }

    void closeBoxAndMenuCloseCloseTheWindow_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("close box") << false;
        QTest::newRow("system menu") << true;
    }
    void closeBoxAndMenuCloseCloseTheWindow() {
        QFETCH(bool, byMenu);
        showSkinned();
        SkinFrame* frame = skinned_->frame();
        if (byMenu)
            frame->systemMenu()->closeAction()->trigger();
        else
            QTest::mouseClick(skinned_->titleBar()->closeButton(), Qt::LeftButton);
        // The window object outlives its closing because the fixture's unique_ptr holds it, so its
        // counter can still be read here.
        QCOMPARE(skinned_->window->closeEvents, 1);  // the window decides, as with a platform frame
        QVERIFY(!frame->isVisible());
        QVERIFY(!skinned_->window->isVisible());
    }

    void windowThatRefusesToCloseStays() {
        showSkinned();
        skinned_->window->refuse = true;
        QTest::mouseClick(skinned_->titleBar()->closeButton(), Qt::LeftButton);
        // The one event shows that the window was asked and said no, rather than that the click
        // went nowhere.
        QCOMPARE(skinned_->window->closeEvents, 1);
        QVERIFY(skinned_->frame()->isVisible());
        QVERIFY(skinned_->window->isVisible());
    }

    void closingTheWindowClosesTheFrame() {
        showSkinned();
        // The same pointer is used after the close and after the second show, so closing must hide
        // this frame and not destroy it.
        QPointer<SkinFrame> frame = skinned_->frame();
        QVERIFY(skinned_->window->close());
        QVERIFY(!frame->isVisible());
        skinned_->window->show();  // shown again, framed again
        QTRY_VERIFY(frame->isVisible());
    }

    void titleFollowsTheWindow() {
        showSkinned();
        const QString title =
            QStringLiteral("Quorvel字符串加密解密器") + QString::fromUtf8(QuorvelVersion::Text);
        skinned_->window->setWindowTitle(title);
        QCOMPARE(skinned_->frame()->windowTitle(), title);
    }

    void destroyingTheWindowTakesTheFrame() {
        showSkinned();
        QPointer<SkinFrame> frame = skinned_->frame();
        skinned_->window.reset();
        // Checked without waiting: the frame has to go together with the window. When the skin is
        // only turned off, the frame may go later, and that test waits for it.
        QVERIFY(frame.isNull());
    }

    void turningTheSkinOffGivesThePlatformFrameBack() {
        showSkinned();
        QPointer<SkinFrame> frame = skinned_->frame();
        // Taken while the frame still exists, to check below that the window takes over the
        // frame's place on the screen.
        const QPoint place = frame->pos();
        skinned_->skin->setActive(false);
        QWidget* window = skinned_->window.get();
        QVERIFY(window->isWindow());
        QVERIFY(!window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), place);
        QCOMPARE(window->size(), QSize(505, 373));
        QTRY_VERIFY(frame.isNull());
        skinned_->skin->setActive(true);  // and the skin's frame again
        // The old frame is gone by now, so this asks for the new one instead of using the
        // QPointer.
        QVERIFY(skinned_->frame());
        QVERIFY(skinned_->frame()->isVisible());
    }

    // Offscreen there is no window manager to move a frameless window: the first move, by a drag
    // on the title bar or the system menu's Move, gives the window its platform frame back, which
    // the platform can move.
    void moveWherePlatformCantFallsBackToThePlatformFrame_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("drag") << false;
        QTest::newRow("system menu") << true;
    }
    void moveWherePlatformCantFallsBackToThePlatformFrame() {
        QFETCH(bool, byMenu);
        showSkinned();
        QPointer<SkinFrame> frame = skinned_->frame();
        if (byMenu) {
            frame->systemMenu()->moveAction()->trigger();
        } else {
            SkinTitleBar* bar = skinned_->titleBar();
            const QPoint from(bar->width() / 2, bar->height() / 2);
            QTest::mousePress(bar, Qt::LeftButton, {}, from);
            // One pixel each way is too little to count as a drag, so the frame must still be
            // there. The next move, 30 across and 20 down, is far enough.
            QTest::mouseMove(bar, from + QPoint(1, 1));
            QVERIFY(!frame.isNull() && frame->isVisible());  // not yet a drag
            // This starts the move that does away with the frame and its title bar, so bar must
            // not be used after it.
            QTest::mouseMove(bar, from + QPoint(30, 20));
        }
        QTRY_VERIFY(skinned_->window->isWindow());
        QCOMPARE(skinned_->window->windowType(), Qt::Window);
        QVERIFY(!skinned_->window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(skinned_->window->isVisible());
        QTRY_VERIFY(frame.isNull());
    }

    // The band and the frame show the active colour only while the window is the active one.
    void titleBarGreysWhenAnotherWindowIsActive() {
        showSkinned();
        SkinFrame* frame = skinned_->frame();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        const QColor active = skinned_->titleBar()->bandColor();
        // Read from the property so that the band is checked against the colour in force, whatever
        // the skin set. The fixed value is compared separately at the end.
        QCOMPARE(active, skinned_->titleBar()->property("activeColor").value<QColor>());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(skinned_->titleBar()->bandColor(),
                 skinned_->titleBar()->property("inactiveColor").value<QColor>());
        // Without this, a skin with two equal colours would pass the comparison above while
        // showing no difference.
        QVERIFY(skinned_->titleBar()->bandColor() != active);
        // The skin sets both colours.
        QCOMPARE(active, QColor(0x2f, 0x6d, 0xb5));
    }

    void hoverAndPressLightTheButton() {
        showSkinned();
        SkinCaptionButton* close = skinned_->titleBar()->closeButton();
        // Draws the button into an image, so the states are compared pixel by pixel as the user
        // would see them.
        const auto look = [close] { return close->grab().toImage(); };
        const QImage idle = look();
        QTest::mouseMove(close, close->rect().center());
        QTRY_VERIFY(close->underMouse());
        const QImage hovered = look();
        QVERIFY(hovered != idle);
        // Set while the mouse is still over the button, so the pressed look has to differ from the
        // hovered one as well as from the idle one. setDown() emits no click, so the window stays
        // open.
        close->setDown(true);
        QVERIFY(look() != hovered);
        QVERIFY(look() != idle);
        close->setDown(false);
    }
};

// The tests create widgets, so the application object must exist before this is called. The result
// is qExec()'s: 0 when all tests pass, otherwise nonzero.
int RunFrameTests(int argc, char** argv) {
    FrameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "frame_test.moc"
