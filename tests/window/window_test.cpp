// The main window through its real widgets: start-up, captions and places, focus order, the
// encrypt and decrypt commands, web links, the error box and the exit button.
// Runs offscreen under a zh_CN locale, so code page 936 is in force.
#include <QClipboard>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "ErrorBoxAnswer.h"
#include "UrlRecorder.h"
#include "app/DesktopEntry.h"
#include "app/StartUp.h"
#include "app/TMemo.h"
#include "app/skin/SkinCaptionButton.h"
#include "app/skin/SkinFrame.h"
#include "app/skin/SkinSystemMenu.h"
#include "app/skin/SkinTitleBar.h"
#include "cipher/Unit_Quorvel.h"
#include "codepage/CodePage.h"
#include "form/WebLinkSettings.h"
#include "support/HexBytes.h"
#include "support/OpenSslDes.h"
#include "version/QuorvelVersion.h"

namespace {

// Start-up fills the memos with these prompts and adds a line break, so tests that expect an
// untouched box compare with the prompt plus "\r\n".
const QString ContentPrompt = QStringLiteral("请输入需要加密的文本内容...");
const QString ResultPrompt = QStringLiteral("请输入需要解密的文本内容...");

QString Version() { return QString::fromUtf8(QuorvelVersion::Text); }

// The expected hex text: OpenSSL's DES-ECB over the given ANSI bytes, last block zero-filled.
QString PeerHex(const std::string& ansiText, const std::string& ansiKey) {
    // Only the DES step is OpenSSL's. The key is folded by the project's own FoldKey, so this text
    // vouches for the cipher, the zero fill and the hex digits, not for the folding itself.
    const OpenSslDes::Cipher peer(Unit_Quorvel::FoldKey(ansiKey));
    return QString::fromStdString(HexBytes::ToHex(peer.EncryptZeroFilled(ansiText)));
}

// A key longer than Qt's default limit of 32 767 characters, whose every character counts in
// the folded key.
QByteArray LongKey() {
    // 7919 leaves 23 when divided by 94, so each character lies 23 places after the one before,
    // wrapping round within '!' to '~': '!', '8', 'O' and so on. 23 and 94 share no factor, so all
    // 94 characters come up before the pattern repeats. They are all ASCII, so the key has the
    // same bytes in Latin-1 and in code page 936.
    QByteArray key;
    for (int i = 0; i < 40000; ++i) key += char('!' + i * 7919 % 94);
    return key;
}

// The program's cursor now: the override cursor's when one is set.
Qt::CursorShape CursorShape() {
    // Qt returns a null pointer when no override cursor is set, hence the test before asking for
    // its shape.
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
}

// An object whose event handler fails, to see what the event loop does with the error.
class Failing : public QObject {
public:
    // Only a User event throws. Whatever else Qt sends to the object takes the normal way, so the
    // test decides exactly when the error arises.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("the handler failed");
        return QObject::event(e);
    }
};

}  // namespace

// Qt Test calls init before and cleanup after each test function and each of its data rows, so
// every case works on a newly started window and may type into it, resize it or close it. The
// private helpers reach the controls by object name, and form owns the window throughout.
class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    // Looks through all descendants of the form, since most controls sit inside group boxes. A
    // wrong name or type ends the run through qFatal, so callers can use the result without a null
    // check. QVERIFY would not do here, because it returns without a value.
    template <class T>
    T* Control(const char* name) {
        T* control = form->findChild<T*>(QString::fromLatin1(name));
        if (!control) qFatal("no control %s", name);
        return control;
    }
    TMemo* Memo1() { return Control<TMemo>("Memo1"); }
    TMemo* Memo2() { return Control<TMemo>("Memo2"); }
    QLineEdit* Edit1() { return Control<QLineEdit>("Edit1"); }
    void Click(const char* button) { QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton); }

    // The design's places at 96 dpi, scaled as the window scales them for its font.
    QRect DesignRect(int x, int y, int w, int h) {
        // The factor is the height of the form's font over 13. A font 16 pixels high turns x = 8
        // into 9.85, rounded to 10, and the width 505 into 621.5, rounded to 622. Position and
        // size are rounded separately, so edges that touch in the design can end up a pixel apart.
        const double by = QFontMetrics(form->font()).height() / 13.0;
        return QRect(qRound(x * by), qRound(y * by), qRound(w * by), qRound(h * by));
    }

private slots:
    void init() {
        // The cast holds because main creates the application object as a TApplication.
        form = StartUp(*static_cast<TApplication*>(qApp));
        // Geometry, focus and mouse clicks mean something only once the window is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() {
        // The window must be destroyed before Form1 is checked, and before the next init starts
        // another one.
        form.reset();
        QCOMPARE(Form1, nullptr);  // the window clears it as it goes
    }

    void startUpSetsTitlesAndInitialTexts() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Quorvel字符串加密解密器") + Version());
        QCOMPARE(static_cast<TApplication*>(qApp)->Title(), QStringLiteral("Quorvel字符串加密解密器"));
        QCOMPARE(qApp->applicationDisplayName(), qApp->applicationName());  // nothing appended to titles
        QCOMPARE(Form1, form.get());
        QCOMPARE(Edit1()->text(), QString());
        QCOMPARE(Memo1()->Text(), ContentPrompt + "\r\n");
        QCOMPARE(Memo2()->Text(), ResultPrompt + "\r\n");
        QCOMPARE(Control<QLineEdit>("Edit_SoftVer")->text(), Version());
        // isHidden asks whether the box itself was hidden. isVisible would also be false if merely
        // a parent were not shown.
        QVERIFY(Control<QLineEdit>("Edit_SoftVer")->isHidden());
    }

    // Docks and task switchers find the desktop entry by the name the program gives (the Wayland
    // app id), and pick the icon size they need.
    void startUpNamesTheDesktopEntryAndOffersEveryIconSize() {
        QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(DesktopEntry::AppId));
        const QList<QSize> sizes = form->window()->windowIcon().availableSizes();
        for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QStringLiteral("%1x%1").arg(side)));
    }

    void captions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // clang-format off
        QTest::newRow("Button1") << "Button1" << "加密";
        QTest::newRow("Button2") << "Button2" << "解密";
        QTest::newRow("Button3") << "Button3" << "退出";
        QTest::newRow("Button4") << "Button4" << "更新";
        QTest::newRow("Label1") << "Label1" << "密钥";
        QTest::newRow("Label9") << "Label9" << "Zentovi算命网 八字 命理 解梦 周易 风水 占卜";
        QTest::newRow("GroupBox1") << "GroupBox1" << "";
        QTest::newRow("GroupBox2") << "GroupBox2" << "结果";
        QTest::newRow("GroupBox3") << "GroupBox3" << "内容";
        // clang-format on
    }
    void captions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QObject* control = Control<QWidget>(name.toLatin1().constData());
        // A group box keeps its caption in "title", labels and buttons in "text". Asking a group
        // box for "text" would give an empty string, and the row for GroupBox1, which expects one,
        // would pass without checking anything.
        const char* property = qobject_cast<QGroupBox*>(control) ? "title" : "text";
        QCOMPARE(control->property(property).toString(), caption);
    }

    void advertisingLabelLooksLikeALink() {
        auto* label = Control<QLabel>("Label9");
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 128));
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label->font().pixelSize(), 13);
        QVERIFY(label->width() >= label->sizeHint().width());  // sized to its caption
    }

    void keyBoxIsMasked() {
        QCOMPARE(Edit1()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(Edit1(), "secret");
        // The text must be selected first: copying without a selection leaves the clipboard alone
        // in any box, so the check would pass even for an unmasked one.
        Edit1()->selectAll();
        QGuiApplication::clipboard()->setText("before");
        // In password mode Qt copies nothing, so the clipboard must still hold the text put there
        // just before.
        Edit1()->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void places_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("design");
        // clang-format off
        QTest::newRow("GroupBox3") << "GroupBox3" << QRect(0, 0, 505, 147);
        QTest::newRow("GroupBox1") << "GroupBox1" << QRect(0, 147, 505, 48);
        QTest::newRow("GroupBox2") << "GroupBox2" << QRect(0, 195, 505, 136);
        QTest::newRow("Label1") << "Label1" << QRect(8, 20, 24, 13);
        QTest::newRow("Button1") << "Button1" << QRect(160, 17, 75, 25);
        QTest::newRow("Button2") << "Button2" << QRect(256, 17, 75, 25);
        QTest::newRow("Edit1") << "Edit1" << QRect(36, 18, 110, 21);
        QTest::newRow("Memo1") << "Memo1" << QRect(2, 15, 501, 130);
        QTest::newRow("Memo2") << "Memo2" << QRect(2, 15, 501, 119);
        QTest::newRow("Button3") << "Button3" << QRect(422, 340, 75, 25);
        QTest::newRow("Button4") << "Button4" << QRect(341, 340, 75, 25);
        // clang-format on
    }
    void places() {
        QFETCH(QString, name);
        QFETCH(QRect, design);
        const QRect expected = DesignRect(design.x(), design.y(), design.width(), design.height());
        const QRect actual = Control<QWidget>(name.toLatin1().constData())->geometry();
        // Within a pixel of the design: scaling rounds each edge on its own.
        QVERIFY2(std::abs(actual.x() - expected.x()) <= 1 && std::abs(actual.y() - expected.y()) <= 1 &&
                     std::abs(actual.width() - expected.width()) <= 1 &&
                     std::abs(actual.height() - expected.height()) <= 1,
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                .arg(name)
                                .arg(actual.x())
                                .arg(actual.y())
                                .arg(actual.width())
                                .arg(actual.height())));
    }

    // The whole window, with the frame and title bar that the skin draws, is centred.
    void windowIsTheDesignSizeAndCentred() {
        QCOMPARE(form->size(), DesignRect(0, 0, 505, 373).size());
        // The form is a child of the skin's frame, so window() gives the frame, and its geometry
        // includes the title bar.
        const QRect whole = form->window()->geometry();
        const QPoint desktopCentre = form->screen()->availableGeometry().center();
        const QPoint offCentre = whole.center() - desktopCentre;  // a frame may shift it a little
        QVERIFY2(std::abs(offCentre.x()) <= 3 && std::abs(offCentre.y()) <= 3,
                 qPrintable(QStringLiteral("window centre %1,%2, desktop centre %3,%4")
                                .arg(whole.center().x())
                                .arg(whole.center().y())
                                .arg(desktopCentre.x())
                                .arg(desktopCentre.y())));
    }

    // The skin draws the title bar above the window's client area, which keeps the design's size.
    void clientAreaIsTheDesignSizeBelowTheSkinsTitleBar() {
        SkinFrame* frame = SkinFrame::Of(form.get());
        QVERIFY(frame);
        // The frame being the form's top-level window proves that the form sits inside it and has
        // no window of its own.
        QCOMPARE(form->window(), frame);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Quorvel字符串加密解密器") + Version());
        QCOMPARE(form->size(), DesignRect(0, 0, 505, 373).size());
        const QRect titleBar = frame->titleBar()->geometry();
        // QRect::bottom() is the last row inside the rectangle, so the form starts one row further
        // down. A title bar with top 4 and height 30 ends at row 33, and the form begins at 34.
        QCOMPARE(form->geometry().top(), titleBar.bottom() + 1);
        QCOMPARE(form->geometry().left(), titleBar.left());
        QCOMPARE(frame->minimumSize(), frame->size());  // never smaller than the design size
        QCOMPARE(frame->titleBar()->closeButton()->toolTip(), QStringLiteral("关闭"));  // zh_CN
    }

    // Like the exit button, the close box and the system menu's Close end the event loop with 0.
    void closingEndsTheProgramWithCodeZero_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << "close box";
        QTest::newRow("system menu") << "system menu";
        QTest::newRow("exit button") << "exit button";
    }
    void closingEndsTheProgramWithCodeZero() {
        QFETCH(QString, how);
        SkinFrame* frame = SkinFrame::Of(form.get());
        // The action is queued and runs only when exec below has started its loop; a request to
        // quit made before that would be lost. Capturing by reference is sound, because exec
        // returns before this function's locals go.
        QTimer::singleShot(0, frame, [&] {
            if (how == "close box")
                QTest::mouseClick(frame->titleBar()->closeButton(), Qt::LeftButton);
            else if (how == "system menu")
                frame->systemMenu()->closeAction()->trigger();
            else
                Click("Button3");
        });
        QTimer notClosed;  // ends the loop with 1 if the window stays
        notClosed.setSingleShot(true);
        connect(&notClosed, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        notClosed.start(5000);
        // main turns this setting off for the whole run, and this test needs it only while its own
        // loop runs. It is set back before the checks, since a failing QCOMPARE leaves the
        // function at once and would otherwise let later tests run with it on.
        qApp->setQuitOnLastWindowClosed(true);
        const int exitCode = qApp->exec();
        qApp->setQuitOnLastWindowClosed(false);
        QCOMPARE(exitCode, 0);
        QVERIFY(!frame->isVisible());
    }

    void maximizingWidensTheGroupsOnly() {
        // The places and the memo's height are noted before the resize, as the checks want them
        // unchanged, not equal to the design's numbers.
        const QPoint labelPlace = Control<QWidget>("Label9")->pos();
        const QPoint exitPlace = Control<QWidget>("Button3")->pos();
        const int memoHeight = Memo1()->height();
        form->resize(form->width() + 200, form->height() + 100);
        for (const char* group : {"GroupBox1", "GroupBox2", "GroupBox3"})
            QCOMPARE(Control<QWidget>(group)->width(), form->width());
        // The memo keeps the design's border of 505 - 501 = 4, scaled. Both widths are scaled and
        // rounded before the subtraction, so that the border comes out in whole pixels.
        QCOMPARE(Memo1()->width(),
                 form->width() - (DesignRect(0, 0, 505, 0).width() - DesignRect(0, 0, 501, 0).width()));
        QCOMPARE(Memo1()->height(), memoHeight);
        QCOMPARE(Control<QWidget>("Label9")->pos(), labelPlace);
        QCOMPARE(Control<QWidget>("Button3")->pos(), exitPlace);
    }

    void focusOrder() {
        form->activateWindow();
        // Qt reports a focus widget only while one of the program's windows is active, so the test
        // has to wait for the activation.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>("Button1"));
        // Button1 has the focus at the start and comes last here, which shows that seven tabs
        // close the circle. The steps from Memo2 to Memo1 and on to Button3 also show that Tab
        // leaves a memo and is not typed into it.
        const char* order[] = {"Button2", "Edit1", "Memo2", "Memo1", "Button3", "Button4", "Button1"};
        for (const char* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
    }

    // A focused push button takes Enter and keypad Enter, as on Windows; Enter elsewhere presses
    // nothing, since no button is the window's default. The focus stays on the pressed button.
    void enterPressesTheFocusedButtonOnly_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterPressesTheFocusedButtonOnly() {
        QFETCH(int, key);
        // A real keypad Enter arrives with the keypad modifier set, so the simulated one carries
        // it too.
        const auto keyboard = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        Memo1()->SetText(QStringLiteral("Enter"));
        Edit1()->setText(QStringLiteral("key"));
        const QString hex = PeerHex("Enter", "key");

        // An unchanged Memo2 shows that the key did not set off an encryption. The loop has to
        // come before the button presses below, which replace the prompt.
        for (QWidget* elsewhere :
             std::initializer_list<QWidget*>{Edit1(), Control<QWidget>("GroupBox1"), form.get()}) {
            QTest::keyClick(elsewhere, Qt::Key(key), keyboard);
            QCOMPARE(Memo2()->Text(), ResultPrompt + "\r\n");
        }
        // A button may be the default while it holds the focus, but no button may be the default
        // without it, or Enter pressed elsewhere would reach it.
        for (QPushButton* button : form->findChildren<QPushButton*>())
            QVERIFY(!button->isDefault() || button->hasFocus());

        Control<QPushButton>("Button1")->setFocus();
        QTest::keyClick(Control<QPushButton>("Button1"), Qt::Key(key), keyboard);
        QCOMPARE(Memo2()->Text(), hex);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button1"));

        // Memo1 is emptied so that "Enter" can only come back through decryption. Memo2 still
        // holds the hex text from the step before, and Edit1 the same key.
        Memo1()->Clear();
        Control<QPushButton>("Button2")->setFocus();
        QTest::keyClick(Control<QPushButton>("Button2"), Qt::Key(key), keyboard);
        QCOMPARE(Memo1()->Text(), QStringLiteral("Enter"));

        // Button3 comes last because it closes the window that the other steps need.
        Control<QPushButton>("Button3")->setFocus();
        QTest::keyClick(Control<QPushButton>("Button3"), Qt::Key(key), keyboard);
        QVERIFY(!form->isVisible());
    }

    // No caption gains an accelerator: Alt with a caption's character presses nothing.
    void captionsHaveNoAccelerators() {
        // Qt turns an '&' in a button's text into an Alt shortcut, so both the text and the
        // resulting shortcut are checked.
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            QVERIFY(!button->text().contains('&'));
            QVERIFY(button->shortcut().isEmpty());
        }
        QVERIFY(!Control<QLabel>("Label1")->text().contains('&'));
    }

    void encryptThroughClicks_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("ansiContent");  // the same texts in code page 936
        QTest::addColumn<QByteArray>("ansiKey");
        // clang-format off
        QTest::newRow("ascii") << "hello, world" << "key" << QByteArray("hello, world") << QByteArray("key");
        // Each Chinese character takes two bytes in code page 936. The content has 4 + 2 + 6 = 12
        // bytes, zero-filled to 16, which makes two DES blocks and 32 hex digits.
        QTest::newRow("chinese, two lines") << "中文\r\n第二行" << "密钥"
                                           << QByteArray("\xD6\xD0\xCE\xC4\r\n\xB5\xDA\xB6\xFE\xD0\xD0")
                                           << QByteArray("\xC3\xDC\xD4\xBF");
        QTest::newRow("empty key") << "text" << "" << QByteArray("text") << QByteArray();
        QTest::newRow("empty content") << "" << "key" << QByteArray() << QByteArray("key");
        // If the key box cut the key at Qt's default limit, the folded key would change and the
        // hex text would no longer match.
        QTest::newRow("40 000-character key") << "text" << QString::fromLatin1(LongKey()) << QByteArray("text") << LongKey();
        // clang-format on
    }
    void encryptThroughClicks() {
        QFETCH(QString, content);
        QFETCH(QString, key);
        QFETCH(QByteArray, ansiContent);
        QFETCH(QByteArray, ansiKey);
        Memo1()->SetText(content);
        Edit1()->setText(key);
        Click("Button1");
        QCOMPARE(Memo2()->Text(), PeerHex(ansiContent.toStdString(), ansiKey.toStdString()));
        QCOMPARE(Memo1()->Text(), content);  // the box that is read stays as it was

        // Overwriting Memo1 makes sure that the text found there afterwards was decrypted from
        // Memo2. It must equal the content exactly, so the zero fill may not show: "hello, world"
        // has 12 bytes and is encrypted as 16.
        Memo1()->SetText(QStringLiteral("to be replaced"));
        Click("Button2");
        QCOMPARE(Memo1()->Text(), content);
    }

    void encryptingTheUntouchedPromptTakesItsLineBreak() {
        Click("Button1");
        // Twelve Chinese characters of two bytes, three dots and the line break: 24 + 3 + 2 = 29
        // bytes. The key is empty because nothing has been typed into Edit1.
        const std::string prompt936 =
            "\xC7\xEB\xCA\xE4\xC8\xEB\xD0\xE8\xD2\xAA\xBC\xD3\xC3\xDC\xB5\xC4\xCE\xC4\xB1\xBE"
            "\xC4\xDA\xC8\xDD...\r\n";
        QCOMPARE(Memo2()->Text(), PeerHex(prompt936, ""));
        QCOMPARE(Memo2()->Text().size(), 16 * 4);  // 29 bytes: four blocks
    }

    void decryptingWhatCannotBeReadEmptiesTheContentBox_data() {
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("untouched prompt") << ResultPrompt + "\r\n";
        QTest::newRow("empty") << QString();
        // These 16 digits are exactly one block, so in this row and the next the line break or the
        // blank is all that keeps the text from being read.
        QTest::newRow("hex with a trailing line break") << "8CA64DE9C1B123A7\r\n";
        QTest::newRow("hex with a blank") << "8CA64DE9 C1B123A7";
        // clang-format on
    }
    void decryptingWhatCannotBeReadEmptiesTheContentBox() {
        QFETCH(QString, result);
        Memo2()->SetText(result);
        Click("Button2");
        // Memo1 held its prompt before the click, so an empty box shows that the command did write
        // to it.
        QCOMPARE(Memo1()->Text(), QString());
        QCOMPARE(Memo2()->Text(), result);  // the box that is read stays as it was
    }

    void encryptTwiceGivesTheSameHex() {
        Edit1()->setText("k");
        Click("Button1");
        const QString first = Memo2()->Text();
        Click("Button1");
        // The second run must replace the result, not add to it, and nothing may carry over from
        // the first: the same content and key give the same blocks.
        QCOMPARE(Memo2()->Text(), first);
    }

    void undoBringsBackWhatACommandReplaced() {
        Memo2()->SetText(QStringLiteral("typed by hand"));
        Click("Button1");
        QVERIFY(Memo2()->Text() != QStringLiteral("typed by hand"));
        // A single undo must bring back the whole former text, so a command has to write its
        // result as one undoable step. QPlainTextEdit's setPlainText would not do, as it clears
        // the undo history.
        QTest::keyClick(Memo2(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Memo2()->Text(), QStringLiteral("typed by hand"));

        // The key is empty here because Edit1 has not been touched, so the decryption below gives
        // back "abc".
        Memo2()->SetText(PeerHex("abc", ""));
        Memo1()->SetText(QStringLiteral("my draft"));
        Click("Button2");
        QCOMPARE(Memo1()->Text(), QStringLiteral("abc"));
        QTest::keyClick(Memo1(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Memo1()->Text(), QStringLiteral("my draft"));
    }

    void commandsShowTheWaitCursorWhileTheyRun_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("written");  // the box the command writes, seen while it runs
        // clang-format off
        QTest::newRow("encrypt") << "Button1" << "Memo2";
        QTest::newRow("decrypt") << "Button2" << "Memo1";
        // clang-format on
    }
    void commandsShowTheWaitCursorWhileTheyRun() {
        QFETCH(QString, button);
        QFETCH(QString, written);
        QList<Qt::CursorShape> seen;
        TMemo* box = Control<TMemo>(written.toLatin1().constData());
        // The command writes its result during the click, and the signal is handled at that
        // moment, so the lambda sees the cursor as it is while the command runs.
        const auto watch = connect(box, &QPlainTextEdit::textChanged, [&] { seen << CursorShape(); });
        Click(button.toLatin1().constData());
        // The lambda refers to the local list, while the box lives on until cleanup, so the
        // connection must end here.
        disconnect(watch);
        // Without a recorded change the next comparison would set two empty lists side by side and
        // pass.
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen, QList<Qt::CursorShape>(seen.size(), Qt::WaitCursor));
        QCOMPARE(QApplication::overrideCursor(), nullptr);  // and gone once it has ended
    }

    void webLinksOpenTheirAddresses() {
        UrlRecorder recorder;
        // From here on Qt hands http addresses to the recorder's "open" slot and starts no
        // browser.
        QDesktopServices::setUrlHandler("http", &recorder, "open");
        Click("Button4");
        QTest::mouseClick(Control<QLabel>("Label9"), Qt::LeftButton, {}, QPoint(5, 5));
        Click("Button4");
        // The handler is removed before the checks, because a failing one returns at once and Qt
        // would be left with a pointer to the destroyed recorder.
        QDesktopServices::unsetUrlHandler("http");
        const QString query = QStringLiteral("/?qq=Quorvel") + Version();
        const QString update = "http://" + QString::fromLatin1(WebLinkSettings::UpdateHost) + query;
        const QString site = "http://" + QString::fromLatin1(WebLinkSettings::SiteHost) + query;
        QCOMPARE(recorder.opened.size(), 3);
        QCOMPARE(recorder.opened[0].toString(), update);
        QCOMPARE(recorder.opened[1].toString(), site);
        QCOMPARE(recorder.opened[2].toString(), update);  // each click opens again
        // With equal addresses the checks above could not tell the button's link from the label's.
        QVERIFY(update != site);
    }

    void errorLeavingAHandlerShowsAnErrorBoxAndGoesOn() {
        // This has to exist before the error occurs, since the box is shown and answered within
        // processEvents below.
        const ErrorBoxAnswer answer;
        Failing failing;
        // Posting only queues the event, which Qt then owns and deletes. The handler runs, and
        // throws, inside processEvents.
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(answer.Caption(), QStringLiteral("Quorvel字符串加密解密器"));
        QCOMPARE(answer.Message(), QStringLiteral("the handler failed"));
        // Getting this far shows that the error did not leave processEvents, and the window must
        // still be open.
        QVERIFY(form->isVisible());
    }

    void exitButtonClosesTheWindow() {
        Memo1()->SetText(QStringLiteral("unsaved text"));  // closes all the same: nothing is asked
        Click("Button3");
        QVERIFY(!form->isVisible());
        // No modal box may be waiting for an answer once the window has closed, unless a single
        // top-level widget is left.
        QVERIFY(QApplication::topLevelWidgets().size() == 1 || !QApplication::activeModalWidget());
    }
};

// The application object must exist before any widget and outlive them all, so it is created
// first. The return value is Qt Test's count of failures, so the process ends with 0 only when
// everything passed.
int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);  // the tests go on after the exit button
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
