// The window during a long command (a text of tens of MiB): it goes on answering, shows the
// command's progress over the box that the command writes, takes no other command, and lets the
// command be cancelled (Escape, the cancel button, closing the window) with both boxes as they were.
// No durations are asserted: only the order of events.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <tuple>

#include "ErrorBoxAnswer.h"
#include "FormControl.h"
#include "app/StartUp.h"
#include "app/TMemo.h"
#include "cipher/Unit_Quorvel.h"
#include "support/HexBytes.h"
#include "support/OpenSslDes.h"

namespace {

// Long enough to run well over half a second here (the cipher alone takes about 50 ms a MiB), and a
// few hundred MB of memory all told.
constexpr qsizetype LongText = qsizetype{24} << 20;

constexpr int Patience = 600000;  // ms that a long wait may take, on a slow or busy machine

// `times` copies of the hex of eight 'a' bytes under the key "key": what a text of 8 * times 'a'
// encrypts to, by OpenSSL.
QString RepeatedHex(qsizetype times) {
    const OpenSslDes::Cipher peer(Unit_Quorvel::FoldKey("key"));
    return QString::fromStdString(HexBytes::ToHex(peer.EncryptZeroFilled("aaaaaaaa"))).repeated(times);
}

}  // namespace

class LongCommandTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;

    template <class T>
    T* Control(const char* name) {
        return FormControl<T>(*form_, QString::fromLatin1(name));
    }
    TMemo* Memo1() { return Control<TMemo>("Memo1"); }
    TMemo* Memo2() { return Control<TMemo>("Memo2"); }
    QPushButton* Button(const char* name) { return Control<QPushButton>(name); }
    QWidget* Progress() { return form_->findChild<QWidget*>(QStringLiteral("CommandProgress")); }
    bool ProgressShown() { return Progress() && Progress()->isVisible(); }

    // The window takes no other command and no edit of the boxes while a command runs.
    void ExpectBusy() {
        QVERIFY(!Button("Button1")->isEnabled());
        QVERIFY(!Button("Button2")->isEnabled());
        QVERIFY(Memo1()->isReadOnly());
        QVERIFY(Memo2()->isReadOnly());
        QVERIFY(Control<QLineEdit>("Edit1")->isReadOnly());
        QVERIFY(QApplication::overrideCursor());
    }
    void ExpectIdle() {
        QVERIFY(Button("Button1")->isEnabled());
        QVERIFY(Button("Button2")->isEnabled());
        QVERIFY(!Memo1()->isReadOnly());
        QVERIFY(!Memo2()->isReadOnly());
        QVERIFY(!Control<QLineEdit>("Edit1")->isReadOnly());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!ProgressShown());
    }

    // Starts a long command with `button` and waits until its progress shows, checking on the way
    // that the click came back before the command ended and that the window handled a posted event.
    void StartAndWaitForProgress(const char* button, QSignalSpy& ended) {
        bool answered = false;
        Button(button)->click();
        QCOMPARE(ended.count(), 0);  // the click came back with the command still running
        ExpectBusy();
        QTimer::singleShot(0, this, [&] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ProgressShown() || ended.count() > 0, Patience);
        QCOMPARE(ended.count(), 0);  // the progress showed, and the command was still running
        QVERIFY(answered);           // the window handled an event in the meantime
        ExpectBusy();
    }

    // Starts a big paste, copy or cut in the content box and waits for its end: it comes back before
    // its work is done, the box read-only and no command to start meanwhile, the window answering;
    // then the window is free again.
    void WorkApart(const std::function<void()>& start) {
        QSignalSpy changed(Memo1(), &TMemo::BusyChanged);
        bool answered = false;
        start();
        QVERIFY(Memo1()->Busy());
        QVERIFY(Memo1()->isReadOnly());
        QVERIFY(!Button("Button1")->isEnabled());
        QVERIFY(!Button("Button2")->isEnabled());
        QTimer::singleShot(0, this, [&] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(!Memo1()->Busy(), Patience);
        QVERIFY(answered);
        QCOMPARE(changed.count(), 2);
        ExpectIdle();
    }

private slots:
    void init() {
        form_ = StartUp(*static_cast<TApplication*>(qApp));
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        Control<QLineEdit>("Edit1")->setText("key");
    }
    void cleanup() { form_.reset(); }

    void longEncryptShowsProgressAndEscapeCancelsIt() {
        const QString content(LongText, QChar(u'a'));
        Memo1()->SetText(content);
        Memo2()->SetText(QStringLiteral("earlier result"));
        Memo2()->SetText(QStringLiteral("result before"));
        Memo2()->setFocus();
        QSignalSpy ended(form_.get(), &TForm1::CommandEnded);
        const ErrorBoxAnswer noBox;

        StartAndWaitForProgress("Button1", ended);
        auto* bar = Progress()->findChild<QProgressBar*>(QStringLiteral("CommandProgressBar"));
        QVERIFY(bar);
        QCOMPARE(bar->accessibleName(), QStringLiteral("正在加密…"));  // in the user's language
        QCOMPARE(Progress()->findChild<QPushButton*>(QStringLiteral("CommandCancel"))->text(),
                 QStringLiteral("取消"));
        QVERIFY(Progress()->geometry().intersects(Memo2()->geometry()));  // over the box it writes
        QCOMPARE(Progress()->window(), form_->window());                  // inside the window

        // The boxes take no edit and no Ctrl+Z while it runs.
        QTest::keyClick(Memo2(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClicks(Memo1(), QStringLiteral("typed"));
        QCOMPARE(Memo2()->Text(), QString());  // emptied as the command began
        QCOMPARE(ended.count(), 0);

        QTest::keyClick(form_.get(), Qt::Key_Escape);
        QVERIFY(ended.count() > 0 || ended.wait(Patience));
        ExpectIdle();
        QVERIFY(Memo1()->Text() == content);
        QCOMPARE(Memo2()->Text(), QStringLiteral("result before"));
        QCOMPARE(noBox.Message(), QString());  // a cancelled command says nothing
        QCOMPARE(QApplication::focusWidget(), Memo2());

        // Ctrl+Z goes back as if no command had run.
        QTest::keyClick(Memo2(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Memo2()->Text(), QStringLiteral("earlier result"));
        QTest::keyClick(Memo2(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Memo2()->Text(), QStringLiteral("result before"));
    }

    void longDecryptShowsProgressAndItsCancelButtonCancelsIt() {
        const QString hex = RepeatedHex(LongText / 16);
        Memo2()->SetText(hex);
        Memo1()->SetText(QStringLiteral("content before"));
        QSignalSpy ended(form_.get(), &TForm1::CommandEnded);
        const ErrorBoxAnswer noBox;

        StartAndWaitForProgress("Button2", ended);
        QCOMPARE(Progress()->findChild<QProgressBar*>(QStringLiteral("CommandProgressBar"))->accessibleName(),
                 QStringLiteral("正在解密…"));
        QVERIFY(Progress()->geometry().intersects(Memo1()->geometry()));
        QTest::mouseClick(Progress()->findChild<QPushButton*>(QStringLiteral("CommandCancel")),
                          Qt::LeftButton);
        QVERIFY(ended.count() > 0 || ended.wait(Patience));
        ExpectIdle();
        QCOMPARE(Memo1()->Text(), QStringLiteral("content before"));
        QVERIFY(Memo2()->Text() == hex);
        QCOMPARE(noBox.Message(), QString());
    }

    // Run to its end, a long command writes what a short one would, and the window was busy all along.
    void longEncryptRunsToItsEndWhileTheWindowAnswers() {
        Memo1()->SetText(QString(LongText, QChar(u'a')));
        QSignalSpy ended(form_.get(), &TForm1::CommandEnded);
        int ticks = 0, busyTicks = 0;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, this, [&] {
            ++ticks;
            busyTicks += !Button("Button1")->isEnabled() && !Button("Button2")->isEnabled();
        });
        ticking.start(10);
        Button("Button1")->click();
        QVERIFY(ended.wait(Patience));
        QVERIFY(ticks > 0);  // the timer ran before the command ended
        QCOMPARE(busyTicks, ticks);
        ExpectIdle();
        QVERIFY(Memo2()->Text() == RepeatedHex(LongText / 8));
    }

    // After a long command, Ctrl+Z in the box it wrote brings back the box's text before the command,
    // and Ctrl+Y the result again: for encrypt (the hex, as OpenSSL gives it) and for decrypt.
    void undoAfterALongCommandBringsBackTheTextAndRedoTheResult() {
        const QString content(LongText, QChar(u'a'));
        Memo1()->SetText(content);
        QSignalSpy ended(form_.get(), &TForm1::CommandEnded);
        const ErrorBoxAnswer noBox;
        for (const auto& [button, written, before, result] :
             {std::tuple{"Button1", Memo2(), QStringLiteral("result before"), RepeatedHex(LongText / 8)},
              std::tuple{"Button2", Memo1(), QStringLiteral("content before"), content}}) {
            written->SetText(before);
            Button(button)->click();
            QVERIFY(ended.wait(Patience));
            QVERIFY(written->Text() == result);
            written->setFocus();
            QTest::keyClick(written, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(written->Text(), before);
            QTest::keyClick(written, Qt::Key_Y, Qt::ControlModifier);
            QVERIFY(written->Text() == result);
        }
        QCOMPARE(noBox.Message(), QString());
    }

    // The exit button (and the caption's close, which takes the same way) during a command: it stops
    // and the window closes; no error, no crash, and both boxes as they were.
    void closingDuringALongCommandStopsItAndCloses() {
        Memo1()->SetText(QString(LongText, QChar(u'a')));
        Memo2()->SetText(QStringLiteral("result before"));
        QSignalSpy ended(form_.get(), &TForm1::CommandEnded);
        const ErrorBoxAnswer noBox;
        Button("Button1")->click();
        QCOMPARE(ended.count(), 0);
        Button("Button3")->click();
        QCOMPARE(ended.count(), 1);  // ended before the click came back
        QVERIFY(!form_->isVisible());
        QCOMPARE(Memo2()->Text(), QStringLiteral("result before"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(noBox.Message(), QString());
    }

    // A big paste goes in while the window answers, the box read-only and no command to start
    // meanwhile; then the box holds the text with the paste in place of the selection, the caret
    // after it, and Ctrl+Z takes the paste back.
    void aBigPasteGoesInWhileTheWindowAnswers() {
        Memo1()->SetText(QStringLiteral("head-selected-tail"));
        QTextCursor selection = Memo1()->textCursor();
        selection.setPosition(4);
        selection.setPosition(14, QTextCursor::KeepAnchor);
        Memo1()->setTextCursor(selection);
        const QString pasted = QStringLiteral("pasted line\n").repeated(LongText / 12);
        QGuiApplication::clipboard()->setText(pasted);
        const ErrorBoxAnswer noBox;
        WorkApart([this] { Memo1()->paste(); });
        QVERIFY(Memo1()->Text() == "head" + QString(pasted).replace("\n", "\r\n") + "tail");
        QTest::keyClicks(Memo1(), QStringLiteral("|"));  // at the caret
        QVERIFY(Memo1()->Text().endsWith(QStringLiteral("\r\n|tail")));
        QTest::keyClick(Memo1(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Memo1(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Memo1()->Text(), QStringLiteral("head-selected-tail"));
        QCOMPARE(noBox.Message(), QString());
    }

    // Escape cancels a big paste: the box keeps its text, and the window is free again.
    void escapeCancelsABigPaste() {
        Memo1()->SetText(QStringLiteral("content before"));
        QGuiApplication::clipboard()->setText(QString(LongText, QChar(u'b')));
        Memo1()->paste();
        QVERIFY(Memo1()->Busy());
        QTest::keyClick(form_.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!Memo1()->Busy(), Patience);
        ExpectIdle();
        QCOMPARE(Memo1()->Text(), QStringLiteral("content before"));
    }

    // A big copy or cut goes on while the window answers, the box read-only and no command to start
    // meanwhile; then the clipboard holds the selection (LF line breaks, as every copy), a cut has
    // taken it out of the box, and Ctrl+Z puts it back.
    void aBigCopyGoesOnWhileTheWindowAnswers_data() {
        QTest::addColumn<bool>("cut");
        QTest::newRow("Ctrl+C") << false;
        QTest::newRow("Ctrl+X") << true;
    }
    void aBigCopyGoesOnWhileTheWindowAnswers() {
        QFETCH(bool, cut);
        const QString lines = QStringLiteral("copied line\r\n").repeated(LongText / 13);
        const QString text = "head\r\n" + lines + "tail";
        const QString copied = QString(text).replace("\r\n", "\n").mid(2).chopped(2);  // "ad" to "ta"
        Memo1()->SetText(text);
        QTextCursor selection = Memo1()->textCursor();
        selection.setPosition(2);
        selection.setPosition(int(copied.size()) + 2, QTextCursor::KeepAnchor);  // a line break: one position
        Memo1()->setTextCursor(selection);
        const ErrorBoxAnswer noBox;
        WorkApart(
            [this, cut] { QTest::keyClick(Memo1(), cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier); });
        QVERIFY(QGuiApplication::clipboard()->text() == copied);
        QVERIFY(Memo1()->Text() == (cut ? QStringLiteral("heil") : text));
        if (cut) QTest::keyClick(Memo1(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(Memo1()->Text() == text);
        QCOMPARE(noBox.Message(), QString());
    }

    // Escape cancels a big cut: the clipboard and the box keep what they had.
    void escapeCancelsABigCut() {
        QGuiApplication::clipboard()->setText(QStringLiteral("clipboard before"));
        const QString text(LongText, QChar(u'c'));
        Memo1()->SetText(text);
        Memo1()->selectAll();
        QTest::keyClick(Memo1(), Qt::Key_X, Qt::ControlModifier);
        QVERIFY(Memo1()->Busy());
        QTest::keyClick(form_.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!Memo1()->Busy(), Patience);
        ExpectIdle();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("clipboard before"));
        QVERIFY(Memo1()->Text() == text);
    }

    // During a command the boxes are read-only and their documents about to change: a big copy from
    // one is made at once, and leaves the command and its boxes as they were.
    void aBigCopyDuringACommandIsMadeAtOnce() {
        const QString text(LongText, QChar(u'a'));
        Memo1()->SetText(text);
        Button("Button1")->click();
        ExpectBusy();
        Memo1()->selectAll();
        QTest::keyClick(Memo1(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!Memo1()->Busy());
        QVERIFY(QGuiApplication::clipboard()->text() == text);
        ExpectBusy();
        QTRY_VERIFY_WITH_TIMEOUT(Button("Button1")->isEnabled(), Patience);
        ExpectIdle();
        QVERIFY(Memo1()->Text() == text);
        QVERIFY(Memo2()->Text() == RepeatedHex(LongText / 8));
    }

    // A big paste into each box at once: each Escape cancels one of them.
    void escapeCancelsTwoBigPastesInTurn() {
        Memo1()->SetText(QStringLiteral("content before"));
        Memo2()->SetText(QStringLiteral("result before"));
        QGuiApplication::clipboard()->setText(QString(LongText, QChar(u'b')));
        Memo1()->paste();
        Memo2()->paste();
        QVERIFY(Memo1()->Busy() && Memo2()->Busy());
        QTest::keyClick(form_.get(), Qt::Key_Escape);
        QTest::keyClick(form_.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!Memo1()->Busy() && !Memo2()->Busy(), Patience);
        ExpectIdle();
        QCOMPARE(Memo1()->Text(), QStringLiteral("content before"));
        QCOMPARE(Memo2()->Text(), QStringLiteral("result before"));
    }

    // The window destroyed during a command (the program's end): the command is stopped first.
    void destroyingTheWindowDuringACommandStopsIt() {
        Memo1()->SetText(QString(LongText, QChar(u'a')));
        Button("Button1")->click();
        QVERIFY(!Button("Button1")->isEnabled());
        form_.reset();  // must neither crash nor hang
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);  // the tests go on after the window closed
    LongCommandTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "long_command_test.moc"
