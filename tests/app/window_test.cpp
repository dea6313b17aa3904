// The main window through its real widgets: start-up, captions and places, focus order, the
// encrypt and decrypt commands, web links, the error box and the exit button.
// Runs offscreen under a zh_CN locale, so code page 936 is in force.
#include <QClipboard>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "ErrorBoxAnswer.h"
#include "FormControl.h"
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

const QString ContentPrompt = QStringLiteral("请输入需要加密的文本内容...");
const QString ResultPrompt = QStringLiteral("请输入需要解密的文本内容...");

QString Version() { return QString::fromUtf8(QuorvelVersion::Text); }

// The expected hex text: OpenSSL's DES-ECB over the given ANSI bytes, last block zero-filled.
QString PeerHex(const std::string& ansiText, const std::string& ansiKey) {
    const OpenSslDes::Cipher peer(Unit_Quorvel::FoldKey(ansiKey));
    return QString::fromStdString(HexBytes::ToHex(peer.EncryptZeroFilled(ansiText)));
}

// A key longer than Qt's default limit of 32 767 characters, whose every character counts in
// the folded key.
QByteArray LongKey() {
    QByteArray key;
    for (int i = 0; i < 40000; ++i) key += char('!' + i * 7919 % 94);
    return key;
}

// The program's cursor now: the override cursor's when one is set.
Qt::CursorShape CursorShape() {
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
}

// An object whose event handler fails, to see what the event loop does with the error.
class Failing : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("the handler failed");
        return QObject::event(e);
    }
};

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;

    template <class T>
    T* Control(const char* name) {
        return FormControl<T>(*form_, QString::fromLatin1(name));
    }
    TMemo* Memo1() { return Control<TMemo>("Memo1"); }
    TMemo* Memo2() { return Control<TMemo>("Memo2"); }
    QLineEdit* Edit1() { return Control<QLineEdit>("Edit1"); }
    void Click(const char* button) { QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton); }

    // The design's places at 96 dpi, scaled as the window scales them for its font.
    QRect DesignRect(int x, int y, int w, int h) {
        const double by = QFontMetrics(form_->font()).height() / 13.0;
        return QRect(qRound(x * by), qRound(y * by), qRound(w * by), qRound(h * by));
    }

private slots:
    void init() {
        form_ = StartUp(*static_cast<TApplication*>(qApp));
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() {
        form_.reset();
        QCOMPARE(Form1, nullptr);  // the window clears it as it goes
    }

    void startUpSetsTitlesAndInitialTexts() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("Quorvel字符串加密解密器") + Version());
        QCOMPARE(static_cast<TApplication*>(qApp)->Title(), QStringLiteral("Quorvel字符串加密解密器"));
        QCOMPARE(qApp->applicationDisplayName(), qApp->applicationName());  // nothing appended to titles
        QCOMPARE(Form1, form_.get());
        QCOMPARE(Edit1()->text(), QString());
        QCOMPARE(Memo1()->Text(), ContentPrompt + "\r\n");
        QCOMPARE(Memo2()->Text(), ResultPrompt + "\r\n");
        QCOMPARE(Control<QLineEdit>("Edit_SoftVer")->text(), Version());
        QVERIFY(Control<QLineEdit>("Edit_SoftVer")->isHidden());
    }

    // Docks and task switchers find the desktop entry by the name the program gives (the Wayland
    // app id), and pick the icon size they need.
    void startUpNamesTheDesktopEntryAndOffersEveryIconSize() {
        QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(DesktopEntry::AppId));
        const QList<QSize> sizes = form_->window()->windowIcon().availableSizes();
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
        Edit1()->selectAll();
        QGuiApplication::clipboard()->setText("before");
        Edit1()->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // Typed, moved left, backspaced, then pasted: a pasted text gives its first line, wherever the
    // cursor stands; edits anywhere in the masked box reach the key.
    void keyBoxTakesTheFirstLineOfAPaste_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<int>("selected");  // characters then selected leftwards
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QByteArray>("ansiKey");
        // clang-format off
        QTest::newRow("two lines, CR LF")      << "" << 0 << 0 << 0 << "ab\r\ncd" << QByteArray("ab");
        QTest::newRow("two lines, LF")         << "" << 0 << 0 << 0 << "ab\ncd" << QByteArray("ab");
        QTest::newRow("a lone CR")             << "" << 0 << 0 << 0 << "ab\rcd" << QByteArray("ab");
        QTest::newRow("a trailing line break") << "" << 0 << 0 << 0 << "密钥\r\n" << QByteArray("\xC3\xDC\xD4\xBF");
        QTest::newRow("a line break first")    << "" << 0 << 0 << 0 << "\r\nab" << QByteArray();
        QTest::newRow("into the middle")       << "ad" << 1 << 0 << 0 << "bc\r\nx" << QByteArray("abcd");
        QTest::newRow("erased in the middle")  << "abcd" << 1 << 2 << 0 << "" << QByteArray("ad");
        QTest::newRow("one line, kept whole")  << "" << 0 << 0 << 0 << "a b\tc" << QByteArray("a b\tc");
        QTest::newRow("over a selection")      << "abcd" << 1 << 0 << 2 << "xyz" << QByteArray("axyzd");
        QTest::newRow("over the whole key")    << "abcd" << 0 << 0 << 4 << "x\r\ny" << QByteArray("x");
        QTest::newRow("a line break over a selection") << "abcd" << 1 << 0 << 2 << "\r\nxy" << QByteArray("ad");
        // clang-format on
    }
    void keyBoxTakesTheFirstLineOfAPaste() {
        QFETCH(QString, typed);
        QFETCH(int, left);
        QFETCH(int, backspaces);
        QFETCH(int, selected);
        QFETCH(QString, pasted);
        QFETCH(QByteArray, ansiKey);
        QTest::keyClicks(Edit1(), typed);
        for (int i = 0; i < left; ++i) QTest::keyClick(Edit1(), Qt::Key_Left);
        for (int i = 0; i < backspaces; ++i) QTest::keyClick(Edit1(), Qt::Key_Backspace);
        for (int i = 0; i < selected; ++i) QTest::keyClick(Edit1(), Qt::Key_Left, Qt::ShiftModifier);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(Edit1(), Qt::Key_V, Qt::ControlModifier);
        Memo1()->SetText(QStringLiteral("text"));
        Click("Button1");
        QCOMPARE(Memo2()->Text(), PeerHex("text", ansiKey.toStdString()));
    }

    // A NUL can't be in a key: the paste is refused, the user told, the key kept, wherever it is
    // pasted, over a selection too.
    void keyBoxRefusesANul_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("left");      // where it is pasted: the cursor moved left from the end
        QTest::addColumn<int>("selected");  // characters selected leftwards from there
        const QChar nul(0);
        // clang-format off
        QTest::newRow("between letters")               << QStringLiteral("c") + nul + QStringLiteral("d") << 0 << 0;
        QTest::newRow("after a letter")                << QStringLiteral("c") + nul                       << 1 << 0;
        QTest::newRow("before a letter")               << nul + QStringLiteral("c")                       << 0 << 0;
        QTest::newRow("alone")                         << QString(nul)                                    << 1 << 0;
        QTest::newRow("alone, over the whole key")     << QString(nul)                                    << 0 << 2;
        QTest::newRow("two, over a letter")            << QString(2, nul)                                 << 0 << 1;
        QTest::newRow("before a letter, over a letter") << nul + QStringLiteral("c")                      << 1 << 1;
        QTest::newRow("after a letter, over a letter") << QStringLiteral("c") + nul                       << 0 << 1;
        // clang-format on
    }
    void keyBoxRefusesANul() {
        QFETCH(QString, pasted);
        QFETCH(int, left);
        QFETCH(int, selected);
        QTest::keyClicks(Edit1(), "ab");
        for (int i = 0; i < left; ++i) QTest::keyClick(Edit1(), Qt::Key_Left);
        for (int i = 0; i < selected; ++i) QTest::keyClick(Edit1(), Qt::Key_Left, Qt::ShiftModifier);
        QGuiApplication::clipboard()->setText(pasted);
        const ErrorBoxAnswer answer;
        QTest::keyClick(Edit1(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(answer.Caption(), QStringLiteral("Quorvel字符串加密解密器"));
        QVERIFY2(answer.Message().contains("NUL"), qPrintable(answer.Message()));
        Memo1()->SetText(QStringLiteral("text"));
        Click("Button1");
        QCOMPARE(Memo2()->Text(), PeerHex("text", "ab"));
    }

    // A text dropped on the key box goes in where it is dropped, whatever was selected; one with a
    // NUL is refused.
    void keyBoxTakesADrop_data() {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QByteArray>("ansiKey");
        QTest::newRow("letters") << QStringLiteral("xy") << QByteArray("abcdxy");
        QTest::newRow("a NUL") << QString(QChar(0)) << QByteArray("abcd");
    }
    void keyBoxTakesADrop() {
        QFETCH(QString, dropped);
        QFETCH(QByteArray, ansiKey);
        QTest::keyClicks(Edit1(), "abcd");
        Edit1()->setSelection(1, 2);
        QMimeData text;
        text.setText(dropped);
        const QPoint end(Edit1()->width() - 3, Edit1()->height() / 2);  // past the last mask character
        QDragEnterEvent enter(end, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Edit1(), &enter);
        QDragMoveEvent move(end, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Edit1(), &move);
        const ErrorBoxAnswer answer;
        QDropEvent drop(end, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Edit1(), &drop);
        QCOMPARE(answer.Message().contains("NUL"), dropped.contains(QChar(0)));
        Memo1()->SetText(QStringLiteral("text"));
        Click("Button1");
        QCOMPARE(Memo2()->Text(), PeerHex("text", ansiKey.toStdString()));
    }

    // Pasted characters that a text box takes as line breaks: the box says which, and how many.
    void pastedLineSeparatorsAreToldOf_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("held");    // the content box's text after the paste
        QTest::addColumn<QString>("notice");  // what the notice names; empty: no notice
        // clang-format off
        QTest::newRow("paragraph separator") << QString::fromUtf16(u"a\u2029b") << "a\r\nb" << "U+2029（共 1 个）";
        QTest::newRow("line separator")      << QString::fromUtf16(u"a\u2028b\u2028") << "a\r\nb\r\n" << "U+2028（共 2 个）";
        QTest::newRow("U+FDD0 and U+FDD1")  << QString::fromUtf16(u"a\uFDD0b\uFDD1c\uFDD1") << "a\r\nb\r\nc\r\n"
                                            << "U+FDD0, U+FDD1（共 3 个）";
        QTest::newRow("CR LF and LF")       << "a\r\nb\nc" << "a\r\nb\r\nc" << "";
        // clang-format on
    }
    void pastedLineSeparatorsAreToldOf() {
        QFETCH(QString, pasted);
        QFETCH(QString, held);
        QFETCH(QString, notice);
        Memo1()->Clear();
        QGuiApplication::clipboard()->setText(pasted);
        const ErrorBoxAnswer answer;
        QTest::keyClick(Memo1(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Memo1()->Text(), held);
        if (notice.isEmpty())
            QCOMPARE(answer.Message(), QString());
        else
            QVERIFY2(answer.Message().contains(notice), qPrintable(answer.Message()));
    }

    // A byte-order mark that starts the clipboard's UTF-8 text is a character of the text: pasted,
    // it encrypts as the same text converted to the code page does.
    void pasteKeepsALeadingByteOrderMark() {
        auto* bytes = new QMimeData;
        bytes->setData(QStringLiteral("text/plain"), QByteArray("\xEF\xBB\xBF"
                                                                "ab"));
        QGuiApplication::clipboard()->setMimeData(bytes);
        Memo1()->Clear();
        QTest::keyClick(Memo1(), Qt::Key_V, Qt::ControlModifier);
        const std::u16string text = u"\uFEFFab";
        QCOMPARE(Memo1()->Text(), QStringView(text).toString());  // (fromUtf16 would drop the mark too)
        const ErrorBoxAnswer answer;  // code page 936 has no U+FEFF: the encryption says so
        Click("Button1");
        QCOMPARE(Memo2()->Text(), PeerHex(CodePage::ToAnsi(text), ""));
        QVERIFY2(answer.Message().contains(QStringLiteral("U+FEFF")), qPrintable(answer.Message()));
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
        QCOMPARE(form_->size(), DesignRect(0, 0, 505, 373).size());
        const QRect whole = form_->window()->geometry();
        const QPoint desktopCentre = form_->screen()->availableGeometry().center();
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
        SkinFrame* frame = SkinFrame::Of(form_.get());
        QVERIFY(frame);
        QCOMPARE(form_->window(), frame);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Quorvel字符串加密解密器") + Version());
        QCOMPARE(form_->size(), DesignRect(0, 0, 505, 373).size());
        const QRect titleBar = frame->titleBar()->geometry();
        QCOMPARE(form_->geometry().top(), titleBar.bottom() + 1);
        QCOMPARE(form_->geometry().left(), titleBar.left());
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
        SkinFrame* frame = SkinFrame::Of(form_.get());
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
        qApp->setQuitOnLastWindowClosed(true);
        const int exitCode = qApp->exec();
        qApp->setQuitOnLastWindowClosed(false);
        QCOMPARE(exitCode, 0);
        QVERIFY(!frame->isVisible());
    }

    void maximizingWidensTheGroupsOnly() {
        const QPoint labelPlace = Control<QWidget>("Label9")->pos();
        const QPoint exitPlace = Control<QWidget>("Button3")->pos();
        const int memoHeight = Memo1()->height();
        form_->resize(form_->width() + 200, form_->height() + 100);
        for (const char* group : {"GroupBox1", "GroupBox2", "GroupBox3"})
            QCOMPARE(Control<QWidget>(group)->width(), form_->width());
        QCOMPARE(Memo1()->width(),
                 form_->width() - (DesignRect(0, 0, 505, 0).width() - DesignRect(0, 0, 501, 0).width()));
        QCOMPARE(Memo1()->height(), memoHeight);
        QCOMPARE(Control<QWidget>("Label9")->pos(), labelPlace);
        QCOMPARE(Control<QWidget>("Button3")->pos(), exitPlace);
    }

    void focusOrder() {
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>("Button1"));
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
        const auto keyboard = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        Memo1()->SetText(QStringLiteral("Enter"));
        Edit1()->setText(QStringLiteral("key"));
        const QString hex = PeerHex("Enter", "key");

        for (QWidget* elsewhere :
             std::initializer_list<QWidget*>{Edit1(), Control<QWidget>("GroupBox1"), form_.get()}) {
            QTest::keyClick(elsewhere, Qt::Key(key), keyboard);
            QCOMPARE(Memo2()->Text(), ResultPrompt + "\r\n");
        }
        for (QPushButton* button : form_->findChildren<QPushButton*>())
            QVERIFY(!button->isDefault() || button->hasFocus());

        Control<QPushButton>("Button1")->setFocus();
        QTest::keyClick(Control<QPushButton>("Button1"), Qt::Key(key), keyboard);
        QCOMPARE(Memo2()->Text(), hex);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button1"));

        Memo1()->Clear();
        Control<QPushButton>("Button2")->setFocus();
        QTest::keyClick(Control<QPushButton>("Button2"), Qt::Key(key), keyboard);
        QCOMPARE(Memo1()->Text(), QStringLiteral("Enter"));

        Control<QPushButton>("Button3")->setFocus();
        QTest::keyClick(Control<QPushButton>("Button3"), Qt::Key(key), keyboard);
        QVERIFY(!form_->isVisible());
    }

    // No caption gains an accelerator: Alt with a caption's character presses nothing.
    void captionsHaveNoAccelerators() {
        for (QPushButton* button : form_->findChildren<QPushButton*>()) {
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
        QTest::newRow("chinese, two lines") << "中文\r\n第二行" << "密钥"
                                           << QByteArray("\xD6\xD0\xCE\xC4\r\n\xB5\xDA\xB6\xFE\xD0\xD0")
                                           << QByteArray("\xC3\xDC\xD4\xBF");
        QTest::newRow("empty key") << "text" << "" << QByteArray("text") << QByteArray();
        QTest::newRow("empty content") << "" << "key" << QByteArray() << QByteArray("key");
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

        Memo1()->SetText(QStringLiteral("to be replaced"));
        Click("Button2");
        QCOMPARE(Memo1()->Text(), content);
    }

    void encryptingTheUntouchedPromptTakesItsLineBreak() {
        Click("Button1");
        const std::string prompt936 =
            "\xC7\xEB\xCA\xE4\xC8\xEB\xD0\xE8\xD2\xAA\xBC\xD3\xC3\xDC\xB5\xC4\xCE\xC4\xB1\xBE"
            "\xC4\xDA\xC8\xDD...\r\n";
        QCOMPARE(Memo2()->Text(), PeerHex(prompt936, ""));
        QCOMPARE(Memo2()->Text().size(), 16 * 4);  // 29 bytes: four blocks
    }

    // Hex that can't be read is refused, saying where, in a message box over the window; the content
    // box gets its text back.
    void decryptingWhatCannotBeReadSaysWhereAndKeepsTheContentBox_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("said");
        // clang-format off
        QTest::newRow("untouched prompt") << ResultPrompt + "\r\n" << "第 1 行第 1 列（偏移 0）的 '请' (U+8BF7) 不是十六进制数字";
        QTest::newRow("a letter on line two") << "8CA64DE9\r\nC1G1" << "第 2 行第 3 列（偏移 12）的 'G' (U+0047)";
        // clang-format on
    }
    void decryptingWhatCannotBeReadSaysWhereAndKeepsTheContentBox() {
        QFETCH(QString, result);
        QFETCH(QString, said);
        Memo2()->SetText(result);
        Memo1()->SetText(QStringLiteral("my draft"));
        const ErrorBoxAnswer answer;
        Click("Button2");
        QCOMPARE(answer.Caption(), QStringLiteral("Quorvel字符串加密解密器"));
        QVERIFY2(answer.Message().contains(said), qPrintable(answer.Message()));
        QCOMPARE(Memo1()->Text(), QStringLiteral("my draft"));
        QCOMPARE(Memo2()->Text(), result);  // the box that is read stays as it was
        // The refused command left no step behind: Ctrl+Y doesn't empty the box again, Ctrl+Z goes
        // back to before "my draft".
        QTest::keyClick(Memo1(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Memo1()->Text(), QStringLiteral("my draft"));
        QTest::keyClick(Memo1(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Memo1()->Text(), ContentPrompt + "\r\n");
    }

    // An empty result box decrypts to an empty content box, with nothing to say.
    void decryptingAnEmptyResultBoxEmptiesTheContentBox() {
        Memo2()->SetText(QString());
        Memo1()->SetText(QStringLiteral("my draft"));
        Click("Button2");
        QCOMPARE(Memo1()->Text(), QString());
        QCOMPARE(Memo2()->Text(), QString());
    }

    // Blanks and line breaks in the hex are skipped, as the command line skips them.
    void hexWithBlanksAndLineBreaksDecrypts_data() {
        QTest::addColumn<QString>("result");
        const QString hex = PeerHex("hello, world", "key");
        QTest::newRow("a trailing line break") << hex + "\r\n";
        QTest::newRow("a blank") << hex.left(16) + " " + hex.mid(16);
        QTest::newRow("lines from an e-mail")
            << "  " + hex.left(16) + "\r\n" + hex.mid(16).toLower() + "\r\n\r\n";
    }
    void hexWithBlanksAndLineBreaksDecrypts() {
        QFETCH(QString, result);
        Memo2()->SetText(result);
        Edit1()->setText(QStringLiteral("key"));
        const ErrorBoxAnswer answer;
        Click("Button2");
        QCOMPARE(Memo1()->Text(), QStringLiteral("hello, world"));
        QCOMPARE(answer.Message(), QString());  // nothing to say
    }

    // A key that the code page can't write is refused by both commands: nothing written, the
    // written box gets its text back, and the message says where and what to type for an old text.
    void aKeyTheCodePageCantWriteIsRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("said");
        // clang-format off
        QTest::newRow("hebrew") << "שלום" << "密钥的第 1、2、3、4 个字符（共 4 个字符）无法用代码页 936 写出";
        QTest::newRow("arabic") << "سلام" << "第 1 个字符输入 ?，第 2 个字符输入 ?，第 3 个字符输入 ?，第 4 个字符输入 ?";
        QTest::newRow("emoji") << "😀" << "第 1 个字符输入 ??";
        // clang-format on
    }
    void aKeyTheCodePageCantWriteIsRefused() {
        QFETCH(QString, key);
        QFETCH(QString, said);
        Edit1()->setText(key);
        Memo1()->SetText(QStringLiteral("text"));
        Memo2()->SetText(QStringLiteral("typed by hand"));
        for (const char* button : {"Button1", "Button2"}) {
            const ErrorBoxAnswer answer;
            Click(button);
            QCOMPARE(answer.Caption(), QStringLiteral("Quorvel字符串加密解密器"));
            QVERIFY2(answer.Message().contains(said), qPrintable(answer.Message()));
            QVERIFY(answer.Message().startsWith(button == QLatin1String("Button1") ? "未加密" : "未解密"));
            QVERIFY(!answer.Message().contains(key));  // the masked key is never shown
            QCOMPARE(Memo1()->Text(), QStringLiteral("text"));
            QCOMPARE(Memo2()->Text(), QStringLiteral("typed by hand"));
        }
    }

    // Text that won't come back encrypts to the same hex as ever, which is in the result box when
    // the message says which characters and what decryption will give.
    void textThatWontComeBackEncryptsAsEverAndSaysSo() {
        Memo1()->SetText(QStringLiteral("Hello שלום"));
        Edit1()->setText(QStringLiteral("k"));
        const QString hex = PeerHex("Hello ????", "k");
        QString resultWhileUp;
        const ErrorBoxAnswer answer([&] { resultWhileUp = Memo2()->Text(); });
        Click("Button1");
        QCOMPARE(Memo2()->Text(), hex);
        QCOMPARE(resultWhileUp, hex);  // written first, then told
        QCOMPARE(answer.Caption(), QStringLiteral("Quorvel字符串加密解密器"));
        QVERIFY2(answer.Message().startsWith("已加密，但文本中有 4 个字符解密后无法还原：'ש' (U+05E9)、'ל' "
                                             "(U+05DC)、'ו' (U+05D5)、'ם' (U+05DD)。"),
                 qPrintable(answer.Message()));
        QVERIFY(answer.Message().contains("代码页 936 没有这样的字符：解密后会变成 ? 或相近的字符。"));
    }

    // A wrong key (a zero byte with more text after it) and cut hex decrypt as ever, and say so.
    void wrongKeyAndCutHexSaySo_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("content");  // what the content box then holds
        QTest::addColumn<QString>("said");
        // clang-format off
        QTest::newRow("wrong key") << PeerHex(std::string("ab\0cdefghij", 11), "key") << "ab"
                                   << "解密出的 16 个字节在第 2 个字节之后遇到零字节——密钥错误？";
        QTest::newRow("cut hex") << PeerHex("hello, world", "key").left(24) << "hello, w"
                                 << "24 个十六进制数字，不是完整的 8 字节块——十六进制文本被截断了吗？";
        // clang-format on
    }
    void wrongKeyAndCutHexSaySo() {
        QFETCH(QString, result);
        QFETCH(QString, content);
        QFETCH(QString, said);
        Memo2()->SetText(result);
        Edit1()->setText(QStringLiteral("key"));
        const ErrorBoxAnswer answer;
        Click("Button2");
        QVERIFY(Memo1()->Text().startsWith(content));
        QVERIFY2(answer.Message().contains(said), qPrintable(answer.Message()));
    }

    void encryptTwiceGivesTheSameHex() {
        Edit1()->setText("k");
        Click("Button1");
        const QString first = Memo2()->Text();
        Click("Button1");
        QCOMPARE(Memo2()->Text(), first);
    }

    void undoBringsBackWhatACommandReplaced() {
        Memo2()->SetText(QStringLiteral("typed by hand"));
        Click("Button1");
        QVERIFY(Memo2()->Text() != QStringLiteral("typed by hand"));
        QTest::keyClick(Memo2(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Memo2()->Text(), QStringLiteral("typed by hand"));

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
        const auto watch = connect(box, &QPlainTextEdit::textChanged, [&] { seen << CursorShape(); });
        const ErrorBoxAnswer answer;  // decrypting the untouched prompt is refused, with a message
        Click(button.toLatin1().constData());
        disconnect(watch);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen, QList<Qt::CursorShape>(seen.size(), Qt::WaitCursor));
        QCOMPARE(QApplication::overrideCursor(), nullptr);  // and gone once it has ended
    }

    void webLinksOpenTheirAddresses() {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler("http", &recorder, "open");
        Click("Button4");
        QTest::mouseClick(Control<QLabel>("Label9"), Qt::LeftButton, {}, QPoint(5, 5));
        Click("Button4");
        QDesktopServices::unsetUrlHandler("http");
        const QString query = QStringLiteral("/?qq=Quorvel") + Version();
        const QString update = "http://" + QString::fromLatin1(WebLinkSettings::UpdateHost) + query;
        const QString site = "http://" + QString::fromLatin1(WebLinkSettings::SiteHost) + query;
        QCOMPARE(recorder.opened.size(), 3);
        QCOMPARE(recorder.opened[0].toString(), update);
        QCOMPARE(recorder.opened[1].toString(), site);
        QCOMPARE(recorder.opened[2].toString(), update);  // each click opens again
        QVERIFY(update != site);
    }

    void errorLeavingAHandlerShowsAnErrorBoxAndGoesOn() {
        const ErrorBoxAnswer answer;
        Failing failing;
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(answer.Caption(), QStringLiteral("Quorvel字符串加密解密器"));
        QCOMPARE(answer.Message(), QStringLiteral("the handler failed"));
        QVERIFY(form_->isVisible());
    }

    void exitButtonClosesTheWindow() {
        Memo1()->SetText(QStringLiteral("unsaved text"));  // closes all the same: nothing is asked
        Click("Button3");
        QVERIFY(!form_->isVisible());
        QVERIFY(QApplication::topLevelWidgets().size() == 1 || !QApplication::activeModalWidget());
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);  // the tests go on after the exit button
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
