// The text box: CR LF line breaks whatever the platform, undoable replacement within a memory
// budget, and the folding of very long lines, which must never show in the text read, copied or
// pasted.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "app/TMemo.h"

class MemoTest : public QObject {
    Q_OBJECT

    // A line of the given length that shows where each character came from.
    static QString LongLine(int length, char16_t first = u'a') {
        QString line(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i) line[i] = QChar(char16_t(first + i % 26));
        return line;
    }

private slots:
    void readsWhatWasSet_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        // clang-format off
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one line") << "abc" << "abc";
        QTest::newRow("CR LF kept") << "a\r\nb\r\n" << "a\r\nb\r\n";
        QTest::newRow("empty lines") << "\r\n\r\n" << "\r\n\r\n";
        QTest::newRow("lone LF breaks a line") << "a\nb" << "a\r\nb";
        QTest::newRow("lone CR breaks a line") << "a\rb" << "a\r\nb";
        QTest::newRow("no-break space and tab kept") << "a\u00A0b\tc" << "a\u00A0b\tc";
        QTest::newRow("surrogate pair") << "x\U0001F600y" << "x\U0001F600y";
        // clang-format on
        const QString fold = LongLine(TMemo::FoldLength);
        // clang-format off
        QTest::newRow("exactly one fold long") << fold << fold;
        QTest::newRow("one past a fold") << fold + "z" << fold + "z";
        QTest::newRow("long lines between short ones")
            << "head\r\n" + LongLine(3 * TMemo::FoldLength + 5) + "\r\ntail\r\n" + LongLine(TMemo::FoldLength + 1, u'A')
            << "head\r\n" + LongLine(3 * TMemo::FoldLength + 5) + "\r\ntail\r\n" + LongLine(TMemo::FoldLength + 1, u'A');
        // clang-format on
        QString pairAtFold = LongLine(TMemo::FoldLength - 1) + QString::fromUtf16(u"\U0001F600") + "end";
        QTest::newRow("surrogate pair across a fold") << pairAtFold << pairAtFold;
    }
    void readsWhatWasSet() {
        QFETCH(QString, text);
        QFETCH(QString, read);
        TMemo memo;
        memo.SetText(text);
        QCOMPARE(memo.Text(), read);
    }

    void latin1TextReadsAsTheSameText() {
        TMemo memo;
        const QString text = LongLine(3 * TMemo::FoldLength + 7) + "\r\n\u00E9t\u00E9\nend";
        const QByteArray latin1 = text.toLatin1();
        memo.SetText(QLatin1StringView(latin1));
        QCOMPARE(memo.Text(), LongLine(3 * TMemo::FoldLength + 7) + "\r\n\u00E9t\u00E9\r\nend");
        QCOMPARE(memo.document()->blockCount(), 4 + 2);  // the long line in four pieces, then two lines
    }

    void longLinesAreHeldInPieces() {
        TMemo memo;
        memo.SetText(LongLine(10 * TMemo::FoldLength));
        QCOMPARE(memo.document()->blockCount(), 10);
        for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
            QVERIFY(block.length() - 1 <= TMemo::FoldLength);
    }

    void replacingIsOneUndoStep() {
        TMemo memo;
        memo.SetText("first");
        memo.SetText("second");
        memo.undo();
        QCOMPARE(memo.Text(), QStringLiteral("first"));

        memo.Clear();
        memo.SetText("after clearing");
        memo.undo();  // the clearing and the new text go back together
        QCOMPARE(memo.Text(), QStringLiteral("first"));
        memo.redo();
        QCOMPARE(memo.Text(), QStringLiteral("after clearing"));
    }

    void replacementsOverTheBudgetDropTheOldestFirst() {
        TMemo memo;
        const int length = TMemo::FoldLength;                            // one line, not folded
        const qsizetype held = (length + 1) * qsizetype(sizeof(QChar));  // the line and its end
        memo.SetHistoryBudget(held * 5 / 2);                             // room for two
        for (char16_t first = u'a'; first < u'a' + 6; ++first) {
            memo.SetText(LongLine(length, first));
            QVERIFY(memo.HistoryBytes() <= held * 5 / 2);
        }
        QCOMPARE(memo.ReplacedSteps(), 2);
        QCOMPARE(memo.HistoryBytes(), 2 * held);
        for (char16_t back : {u'e', u'd', u'd'}) {  // the two newest come back, and no more
            memo.undo();
            QCOMPARE(memo.Text(), LongLine(length, back));
        }
        memo.redo();
        memo.redo();
        QCOMPARE(memo.Text(), LongLine(length, u'f'));
    }

    void theNewestReplacementStaysWhateverItsSize() {
        TMemo memo;
        memo.SetHistoryBudget(1024);
        const QString big = LongLine(100'000);
        memo.SetText(big);
        memo.Clear();
        memo.SetText("small");
        QCOMPARE(memo.ReplacedSteps(), 1);
        memo.undo();
        QCOMPARE(memo.Text(), big);
    }

    void typingAndReplacingUndoInTheOrderMade() {
        TMemo memo;
        memo.SetText("one");
        memo.moveCursor(QTextCursor::End);
        QTest::keyClicks(&memo, "x");
        memo.SetText("two");
        memo.moveCursor(QTextCursor::End);
        QTest::keyClicks(&memo, "y");
        const char* back[] = {"two", "onex", "one"};
        for (const char* text : back) {
            QTest::keySequence(&memo, QKeySequence::Undo);
            QCOMPARE(memo.Text(), QString::fromLatin1(text));
        }
        for (const char* text : {"onex", "two", "twoy"}) {
            QTest::keySequence(&memo, QKeySequence::Redo);
            QCOMPARE(memo.Text(), QString::fromLatin1(text));
        }
        memo.undo();
        memo.undo();  // "onex" again; typing now ends what can be redone
        QTest::keyClicks(&memo, "z");
        memo.redo();
        QCOMPARE(memo.Text(), QStringLiteral("onexz"));
    }

    void contextMenuUndoTakesBackAReplacement() {
        TMemo memo;
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.SetText("before");
        memo.SetText("after");
        bool undoEnabled = false;
        QTimer::singleShot(0, [&] {  // picks Undo in the menu once it is up
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions())
                if (action->objectName() == QLatin1String("edit-undo")) {
                    undoEnabled = action->isEnabled();
                    action->trigger();
                }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                memo.viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(memo.viewport(), &event);
        QVERIFY(undoEnabled);
        QCOMPARE(memo.Text(), QStringLiteral("before"));
    }

    void undoRestoresFoldedLines() {
        TMemo memo;
        const QString hex = LongLine(5 * TMemo::FoldLength + 3);
        memo.SetText(hex);
        memo.SetText("short");
        memo.undo();
        QCOMPARE(memo.Text(), hex);
    }

    void copyingASelectionJoinsThePieces() {
        TMemo memo;
        const QString line = LongLine(3 * TMemo::FoldLength);
        memo.SetText("x\r\n" + line + "\r\ny");
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(1);  // from the end of "x" ...
        cursor.setPosition(memo.document()->characterCount() - 2,
                           QTextCursor::KeepAnchor);  // ... to before "y"
        memo.setTextCursor(cursor);
        memo.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), "\n" + line + "\n");
    }

    void pastingFoldsAndKeepsTheText() {
        TMemo memo;
        memo.SetText(LongLine(2 * TMemo::FoldLength + 10, u'A'));  // the caret goes into a continuing piece
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(TMemo::FoldLength + 5);
        memo.setTextCursor(cursor);
        const QString pasted = "p\r\n" + LongLine(2 * TMemo::FoldLength) + "\r\nq";
        QGuiApplication::clipboard()->setText(pasted);
        memo.paste();
        const QString before = LongLine(2 * TMemo::FoldLength + 10, u'A');
        // Positions count the folds as characters: the caret stood 4 characters into the second piece.
        const int at = TMemo::FoldLength + 4;
        QCOMPARE(memo.Text(),
                 before.left(at) + "p\r\n" + LongLine(2 * TMemo::FoldLength) + "\r\nq" + before.mid(at));
    }

    void enterStartsALineOfItsOwn() {
        TMemo memo;
        const QString line = LongLine(2 * TMemo::FoldLength);
        memo.SetText(line);
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(TMemo::FoldLength + 1 + 10);  // 10 characters into the second piece
        memo.setTextCursor(cursor);
        QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(memo.Text(), line.left(TMemo::FoldLength + 10) + "\r\n" + line.mid(TMemo::FoldLength + 10));
        memo.undo();
        QCOMPARE(memo.Text(), line);
    }

    void backspaceAndDeleteAtAFoldTakeACharacter() {
        TMemo memo;
        const QString line = LongLine(2 * TMemo::FoldLength);
        memo.SetText(line);
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(TMemo::FoldLength + 1);  // the start of the second piece
        memo.setTextCursor(cursor);
        QTest::keyClick(&memo, Qt::Key_Backspace);
        QCOMPARE(memo.Text(), line.left(TMemo::FoldLength - 1) + line.mid(TMemo::FoldLength));

        memo.SetText(line);
        cursor = memo.textCursor();             // a cursor in the new text
        cursor.setPosition(TMemo::FoldLength);  // the end of the first piece
        memo.setTextCursor(cursor);
        QTest::keyClick(&memo, Qt::Key_Delete);
        QCOMPARE(memo.Text(), line.left(TMemo::FoldLength) + line.mid(TMemo::FoldLength + 1));
    }

    void tabMovesTheFocusOn() {
        TMemo memo;
        QVERIFY(memo.tabChangesFocus());
    }
};

QTEST_MAIN(MemoTest)
#include "memo_test.moc"
