// The text box: CR LF line breaks whatever the platform, undoable replacement within a memory
// budget, and the folding of very long lines and packing of short ones, which must never show in
// the text read, copied or pasted, nor in how keys move and edit.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "app/TMemo.h"

// A box whose selection can be taken as a drag or the primary selection takes it, and dropped on.
struct DraggingMemo : TMemo {
    using TMemo::createMimeDataFromSelection;
    using TMemo::dropEvent;
};

// A clipboard or drop as another program or this one fills it, that counts how often its text is
// asked for: each time is a whole copy or conversion, and from another program a whole transfer.
class CountingMimeData : public QMimeData {
public:
    mutable int asked = 0;

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override {
        if (formats().contains(format)) ++asked;
        return QMimeData::retrieveData(format, type);
    }
};

class MemoTest : public QObject {
    Q_OBJECT

    // A line of the given length that shows where each character came from.
    static QString LongLine(int length, char16_t first = u'a') {
        QString line(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i) line[i] = QChar(char16_t(first + i % 26));
        return line;
    }

    // Short lines, numbered from 0, each ended by lineBreak.
    static QString ShortLines(int count, const QString& lineBreak = QStringLiteral("\r\n")) {
        QString text;
        for (int i = 0; i < count; ++i) text += QStringLiteral("line %1").arg(i) + lineBreak;
        return text;
    }

    // The box's text with "|" typed at the caret.
    static QString WithCaret(TMemo& memo) {
        QTest::keyClicks(&memo, "|");
        return memo.Text();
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
        // Packed lines: a block holds whole lines up to FoldLength characters, a separator between.
        const int f = TMemo::FoldLength;
        const QString pair = QString::fromUtf16(u"\U0001F600");
        // clang-format off
        QTest::newRow("CR only") << "a\r\rb\r" << "a\r\n\r\nb\r\n";
        QTest::newRow("LF only") << "\na\n\nb\n" << "\r\na\r\n\r\nb\r\n";
        QTest::newRow("trailing break") << "a\r\nb\r\n" << "a\r\nb\r\n";
        QTest::newRow("line separators become breaks") << QString::fromUtf16(u"a\u2028b\u2029\u2028c") << "a\r\nb\r\n\r\nc";
        QTest::newRow("Chinese lines") << QString::fromUtf16(u"中文\r\n加密\r\n\r\n解密器") << QString::fromUtf16(u"中文\r\n加密\r\n\r\n解密器");
        QTest::newRow("lines of FoldLength-1, FoldLength, FoldLength+1")
            << "x\r\n" + LongLine(f - 1) + "\r\ny\r\n" + LongLine(f) + "\r\n" + LongLine(f + 1, u'A') + "\r\nz"
            << "x\r\n" + LongLine(f - 1) + "\r\ny\r\n" + LongLine(f) + "\r\n" + LongLine(f + 1, u'A') + "\r\nz";
        QTest::newRow("a line that fills the block exactly")
            << "ab\r\n" + LongLine(f - 3) + "\r\nc\r\n" << "ab\r\n" + LongLine(f - 3) + "\r\nc\r\n";
        QTest::newRow("surrogate pair ending a full block")
            << LongLine(f - 4) + "\r\nx" + pair + "\r\n" + pair + "y" << LongLine(f - 4) + "\r\nx" + pair + "\r\n" + pair + "y";
        QTest::newRow("surrogate pair one past a full block")
            << LongLine(f - 4) + "\r\nxy" + pair + "\n" + pair << LongLine(f - 4) + "\r\nxy" + pair + "\r\n" + pair;
        // clang-format on
        QString mixed;  // lines of every length from 0 to past two folds, in a scrambled order
        for (int i = 0; i < 600; ++i) mixed += LongLine(i * 7919 % (2 * f + 50)) + (i % 3 ? "\r\n" : "\n");
        QTest::newRow("long and short lines mixed")
            << mixed << QString(mixed).replace("\r\n", "\n").replace("\n", "\r\n");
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
        QCOMPARE(memo.document()->blockCount(),
                 4);  // the long line in four pieces, the two lines packed after it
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

    void shortLinesArePackedIntoFewBlocks() {
        const QString text = ShortLines(100'000);
        const QByteArray latin1 = text.toLatin1();
        for (const bool fromLatin1 : {false, true}) {
            TMemo memo;
            if (fromLatin1)
                memo.SetText(QLatin1StringView(latin1));
            else
                memo.SetText(text);
            QVERIFY2(memo.document()->blockCount() < 1000,
                     qPrintable(QString::number(memo.document()->blockCount())));
            for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
                QVERIFY(block.length() - 1 <= TMemo::FoldLength);
            QCOMPARE(memo.Text(), text);
        }
    }

    void pastedShortLinesArePacked() {
        TMemo memo;
        memo.SetText("head\r\ntail");
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(4);  // the end of "head"
        memo.setTextCursor(cursor);
        QGuiApplication::clipboard()->setText(ShortLines(20'000, "\n"));
        memo.paste();
        QVERIFY2(memo.document()->blockCount() < 200,
                 qPrintable(QString::number(memo.document()->blockCount())));
        QCOMPARE(memo.Text(), "head" + ShortLines(20'000) + "\r\ntail");
        QCOMPARE(WithCaret(memo), "head" + ShortLines(20'000) + "|\r\ntail");
    }

    // A paste takes the text once, as it was given: bytes as UTF-8 with a leading byte-order mark
    // kept as a character, a text copied in this program as it is.
    void pasteTakesTheTextOnceAsGiven_data() {
        QTest::addColumn<QStringList>("formats");  // none: held as a text, not bytes
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("pasted");
        const QStringList plain{QStringLiteral("text/plain")};
        const QStringList utf8{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};
        // (not fromUtf8 nor fromUtf16: both drop a leading mark)
        const QString mark = QStringView(u"\uFEFF").toString();
        // clang-format off
        QTest::newRow("bytes")                   << plain << QByteArray("ab") << "ab";
        QTest::newRow("bytes with a mark")       << plain << QByteArray("\xEF\xBB\xBF" "ab") << mark + "ab";
        QTest::newRow("only a mark")             << plain << QByteArray("\xEF\xBB\xBF") << mark;
        QTest::newRow("UTF-8 bytes with a mark") << utf8 << QByteArray("\xEF\xBB\xBF" "\xE4\xB8\xAD") << mark + "\u4E2D";
        QTest::newRow("a text")                  << QStringList() << QByteArray() << "ab\r\ncd";
        QTest::newRow("a text with a mark")      << QStringList() << QByteArray() << mark + "ab";
        // clang-format on
    }
    void pasteTakesTheTextOnceAsGiven() {
        QFETCH(QStringList, formats);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, pasted);
        for (const qsizetype size : {qsizetype{0}, TMemo::WaitedText}) {  // at once, and built apart
            const QString tail = LongLine(int(size));
            auto* source = new CountingMimeData;
            if (formats.isEmpty()) source->setText(pasted + tail);
            for (const QString& format : formats) source->setData(format, bytes + tail.toUtf8());
            QGuiApplication::clipboard()->setMimeData(source);
            TMemo memo;
            memo.paste();
            while (memo.Busy()) QTest::qWait(10);
            QVERIFY(memo.Text() == pasted + tail);
            QCOMPARE(source->asked, 1);
        }
    }

    void copyingAcrossPackedLinesGivesLineBreaks() {
        TMemo memo;
        memo.SetText("one\r\ntwo\r\nthree\r\n");
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(1);
        cursor.setPosition(11, QTextCursor::KeepAnchor);  // "ne", "two", "thr"
        memo.setTextCursor(cursor);
        memo.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), "ne\ntwo\nthr");
        memo.selectAll();
        memo.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), "one\ntwo\nthree\n");
    }

    // Keys inside a block of packed lines "one", "two", "three" act as on lines of their own.
    void editingPackedLines_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("Enter splits a line")          << 5 << int(Qt::Key_Return)    << "one\r\nt\r\n|wo\r\nthree";
        QTest::newRow("Enter at a line's start")      << 4 << int(Qt::Key_Return)    << "one\r\n\r\n|two\r\nthree";
        QTest::newRow("Backspace joins to the line before") << 4 << int(Qt::Key_Backspace) << "one|two\r\nthree";
        QTest::newRow("Delete joins the next line")   << 7 << int(Qt::Key_Delete)    << "one\r\ntwo|three";
        QTest::newRow("Backspace inside a line")      << 6 << int(Qt::Key_Backspace) << "one\r\nt|o\r\nthree";
        QTest::newRow("End of a line")                << 4 << int(Qt::Key_End)       << "one\r\ntwo|\r\nthree";
        QTest::newRow("Home of a line")               << 6 << int(Qt::Key_Home)      << "one\r\n|two\r\nthree";
        QTest::newRow("Down to the next line")        << 4 << int(Qt::Key_Down)      << "one\r\ntwo\r\n|three";
        QTest::newRow("Up to the line before")        << 4 << int(Qt::Key_Up)        << "|one\r\ntwo\r\nthree";
        QTest::newRow("Right over a line break")      << 3 << int(Qt::Key_Right)     << "one\r\n|two\r\nthree";
        // clang-format on
    }
    void editingPackedLines() {
        QFETCH(int, at);
        QFETCH(int, key);
        QFETCH(QString, text);
        TMemo memo;
        memo.resize(300, 200);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.SetText("one\r\ntwo\r\nthree");
        QCOMPARE(memo.document()->blockCount(), 1);
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(at);
        memo.setTextCursor(cursor);
        QTest::keyClick(&memo, Qt::Key(key));
        QCOMPARE(WithCaret(memo), text);
        memo.undo();  // the "|"
        if (key == Qt::Key_Return || key == Qt::Key_Backspace || key == Qt::Key_Delete) memo.undo();
        QCOMPARE(memo.Text(), QStringLiteral("one\r\ntwo\r\nthree"));
    }

    void undoAndRedoAcrossAReplacementOfPackedLines() {
        TMemo memo;
        const QString first = ShortLines(5000);
        memo.SetText(first);
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(0);
        memo.setTextCursor(cursor);
        QGuiApplication::clipboard()->setText("pasted\nlines\n");
        memo.paste();
        const QString pasted = "pasted\r\nlines\r\n" + first;
        QCOMPARE(memo.Text(), pasted);
        const qsizetype heldBefore = memo.HistoryBytes();
        memo.SetText("second");
        // What the replaced document holds: its characters, a line break one, and the end of its text.
        QCOMPARE(memo.HistoryBytes() - heldBefore,
                 (pasted.size() - pasted.count("\r\n") + 1) * qsizetype(sizeof(QChar)));
        for (const QString& back : {pasted, first}) {
            memo.undo();
            QCOMPARE(memo.Text(), back);
        }
        for (const QString& forward : {pasted, QStringLiteral("second")}) {
            memo.redo();
            QCOMPARE(memo.Text(), forward);
        }
    }

    // Qt counts a block not laid out yet as one line; the box counts its packed lines instead, so
    // the scroll bar spans the text and a place on it shows the line there.
    void theScrollBarSpansPackedLinesNotLaidOut() {
        TMemo memo;
        memo.resize(400, 300);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.SetText(ShortLines(20'000));
        QCoreApplication::processEvents();
        QScrollBar* bar = memo.verticalScrollBar();
        QVERIFY2(bar->maximum() > 19'900, qPrintable(QString::number(bar->maximum())));
        bar->setValue(12'345);
        memo.repaint();
        QTextCursor top = memo.cursorForPosition(QPoint(1, 1));
        top.select(QTextCursor::LineUnderCursor);
        const int line = top.selectedText().mid(5).toInt();
        QVERIFY2(line >= 12'345 - 5 && line <= 12'345 + 5, qPrintable(top.selectedText()));
    }

    // A document built on another thread and then shown reads exactly as the text set, is the
    // box's thread's, takes typing and its Ctrl+Z, and is one replacement step, as SetText's.
    void aDocumentBuiltOnAnotherThreadShowsItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("latin1");
        QTest::addColumn<QString>("read");
        QString hex;  // a hex line of many folds, as encrypt gives
        for (int i = 0; i < 5 * TMemo::FoldLength + 3; ++i) hex += QChar(u"0123456789ABCDEF"[i * 7 % 16]);
        QString chinese;  // short Chinese lines, a surrogate pair among them, packed into several blocks
        for (int i = 0; i < 3000; ++i)
            chinese += QString::fromUtf16(u"加密解密\U00020000 行") + QString::number(i) + "\n";
        // clang-format off
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("one line") << "abc" << false << "abc";
        QTest::newRow("short hex, as Latin-1") << "0123456789ABCDEF" << true << "0123456789ABCDEF";
        QTest::newRow("short lines") << ShortLines(2000) << false << ShortLines(2000);
        QTest::newRow("lone CR and LF") << "a\rb\n\nc" << false << "a\r\nb\r\n\r\nc";
        QTest::newRow("a long line") << LongLine(4 * TMemo::FoldLength + 1) << false << LongLine(4 * TMemo::FoldLength + 1);
        QTest::newRow("hex, as Latin-1") << hex << true << hex;
        QTest::newRow("Chinese lines") << chinese << false << QString(chinese).replace("\n", "\r\n");
        // clang-format on
    }
    void aDocumentBuiltOnAnotherThreadShowsItsText() {
        QFETCH(QString, text);
        QFETCH(bool, latin1);
        QFETCH(QString, read);
        TMemo memo;
        memo.resize(300, 200);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.SetText("before");
        const QByteArray latin1Text = text.toLatin1();
        std::unique_ptr<QTextDocument> built;
        std::thread([&, look = memo.Look(), shownOn = memo.thread()] {
            built = latin1 ? TMemo::Build(look, QLatin1StringView(latin1Text), shownOn)
                           : TMemo::Build(look, QStringView(text), shownOn);
        }).join();
        QVERIFY(built);
        QCOMPARE(built->thread(), memo.thread());
        memo.ShowBuilt(std::move(built));
        QCoreApplication::processEvents();  // laid out and painted
        QCOMPARE(memo.Text(), read);
        QCOMPARE(memo.document()->defaultFont(), memo.font());

        memo.moveCursor(QTextCursor::End);
        QTest::keyClicks(&memo, "|");
        QCOMPARE(memo.Text(), read + "|");
        memo.undo();
        QCOMPARE(memo.Text(), read);
        memo.undo();
        QCOMPARE(memo.Text(), QStringLiteral("before"));
        memo.redo();
        QCOMPARE(memo.Text(), read);
    }

    // A build asked to stop gives no document.
    void aBuildAskedToStopGivesNothing() {
        TMemo memo;
        std::stop_source stop;
        stop.request_stop();
        FormCommands::Steps steps;
        steps.stop = stop.get_token();
        QCOMPARE(TMemo::Build(memo.Look(), QStringView(ShortLines(10)), memo.thread(), steps), nullptr);
        QCOMPARE(TMemo::Build(memo.Look(), QLatin1StringView("0123"), memo.thread(), steps), nullptr);
    }

    // A build tells its progress as it goes, block by block: it only grows, and ends at 1.
    void aBuildTellsItsProgressUpToTheEnd() {
        TMemo memo;
        for (const QString& text : {ShortLines(20'000), LongLine(10 * TMemo::FoldLength)}) {
            std::vector<double> told;
            FormCommands::Steps steps;
            steps.progress = [&](double share) { told.push_back(share); };
            QVERIFY(TMemo::Build(memo.Look(), QStringView(text), memo.thread(), steps));
            QVERIFY2(told.size() > 5, qPrintable(QString::number(told.size())));
            QVERIFY(std::is_sorted(told.begin(), told.end()));
            QVERIFY(told.front() >= 0);
            QCOMPARE(told.back(), 1.0);
        }
    }

    // Texts whose packing and folding a cut between two pieces could change: lines ending at, before
    // and after a block's length, CR LF, a surrogate pair across a fold, separators, empty lines.
    void aDocumentBuiltFromPiecesIsTheWholeTexts_data() {
        QTest::addColumn<QString>("text");
        const int fold = TMemo::FoldLength;
        QString pairAtFold = LongLine(fold - 1);
        pairAtFold += QString::fromUtf16(u"😀") + LongLine(fold + 3) + QString::fromUtf16(u"😀");
        QString nearFull;
        for (const int length : {fold - 2, 0, 1, fold - 1, fold, fold + 1, 3, 2 * fold + 1, 0})
            nearFull += LongLine(length) + "\r\n";
        // clang-format off
        QTest::newRow("empty") << "";
        QTest::newRow("short lines") << ShortLines(3000);
        QTest::newRow("lone CR, lone LF, CR LF") << ("a\rb\n\nc\r\n\r\rd" + ShortLines(20, "\r"));
        QTest::newRow("a pair across a fold") << pairAtFold;
        QTest::newRow("lines near a block's length") << nearFull;
        QTest::newRow("separators") << QString::fromUtf16(u"a\u2028b\u2029c\uFDD0d\uFDD1\r\n\u2028");
        QTest::newRow("Chinese lines") << QString::fromUtf16(u"中文加密\r\n第二行，字符串。\n").repeated(700);
        // clang-format on
    }
    void aDocumentBuiltFromPiecesIsTheWholeTexts() {
        QFETCH(QString, text);
        TMemo memo;
        const std::unique_ptr<QTextDocument> whole =
            TMemo::Build(memo.Look(), QStringView(text), memo.thread());
        for (const int cut : {1, 2, 3, 7, TMemo::FoldLength - 1, TMemo::FoldLength + 1, 10'000}) {
            TMemo::Builder builder(memo.Look(), memo.thread());
            for (qsizetype at = 0; at < text.size(); at += cut) builder.Add(QStringView(text).mid(at, cut));
            const std::unique_ptr<QTextDocument> pieces = builder.Finish();
            QCOMPARE(pieces->blockCount(), whole->blockCount());
            for (QTextBlock a = pieces->begin(), b = whole->begin(); a.isValid();
                 a = a.next(), b = b.next()) {
                QCOMPARE(a.text(), b.text());
                QCOMPARE(a.blockFormat(), b.blockFormat());  // continues a line, or not
                QCOMPARE(a.userState(), b.userState());      // its lines counted
            }
        }
    }

    // The text read in pieces of any size gives the whole text, line breaks where they belong:
    // packed lines, the pieces of a folded line, lines typed with Enter.
    void readingInPiecesGivesTheWholeText() {
        TMemo memo;
        memo.SetText(ShortLines(2000) + LongLine(3 * TMemo::FoldLength + 7) + "\r\n\r\nend\r\n");
        memo.moveCursor(QTextCursor::End);
        QTest::keyClicks(&memo, "typed");
        QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClicks(&memo, "last");
        const TMemo empty;
        for (const TMemo* box : std::initializer_list<const TMemo*>{&memo, &empty}) {
            const TMemo& read = *box;
            for (const qsizetype size : {1, 5, 4096, 100'000}) {
                TMemo::Reader reader(read);
                QString joined;
                for (QString piece = reader.Next(size); !piece.isEmpty(); piece = reader.Next(size))
                    joined += piece;
                QCOMPARE(joined, read.Text());
                QVERIFY(reader.Size() <= joined.size() && 2 * reader.Size() >= joined.size());  // about
            }
        }
    }

    // A selection read in pieces is what a copy of it gives, from and to anywhere: inside packed
    // lines, inside a folded line, at the ends of blocks.
    void readingASelectionInPiecesGivesItsCopy() {
        TMemo memo;
        memo.SetText(ShortLines(300) + LongLine(3 * TMemo::FoldLength + 7) + "\r\n\r\nend");
        const int end = memo.document()->characterCount() - 1;
        const int fold =
            memo.document()->findBlock(end).previous().previous().position();  // a piece of the long line
        for (const auto& [from, to] : std::initializer_list<std::pair<int, int>>{
                 {0, end}, {3, 17}, {5, end}, {fold - 1, fold + 1}, {fold, end - 3}, {end - 1, end}}) {
            QTextCursor selection = memo.textCursor();
            selection.setPosition(from);
            selection.setPosition(to, QTextCursor::KeepAnchor);
            memo.setTextCursor(selection);
            memo.copy();
            for (const qsizetype size : {1, 4096}) {
                TMemo::Reader reader(memo, from, to, QStringLiteral("\n"));
                QString joined;
                for (QString piece = reader.Next(size); !piece.isEmpty(); piece = reader.Next(size))
                    joined += piece;
                QCOMPARE(joined, QGuiApplication::clipboard()->text());
            }
        }
    }

    // The selection's text for the primary selection and a drag, which Qt asks of the box at every
    // change of the selection: a small one's is copied at once; a big one's is read when asked for,
    // from the selection the box has then (nothing once the box is gone), not copied at every
    // Shift+arrow.
    void aBigSelectionsTextIsReadWhenAskedFor() {
        for (const int size : {10, int(TMemo::WaitedText) + 1}) {
            const bool big = size > TMemo::WaitedText;
            auto box = std::make_unique<DraggingMemo>();
            box->SetText(LongLine(size) + "\r\nend");
            box->selectAll();
            const std::unique_ptr<QMimeData> made(box->createMimeDataFromSelection());
            const QString selected = LongLine(size) + "\nend";
            QVERIFY(made->hasText());
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(1);
            cursor.setPosition(3, QTextCursor::KeepAnchor);
            box->setTextCursor(cursor);
            QVERIFY(made->text() == (big ? QStringLiteral("bc") : selected));
            box.reset();
            QVERIFY(made->text() == (big ? QString() : selected));
        }
    }

    // A drop takes a dragged big selection's text as the drop begins, before a move inside the box
    // takes the selection out.
    void aDroppedBigSelectionIsReadAsItDrops() {
        DraggingMemo dragged;
        const QString text = LongLine(int(TMemo::WaitedText) + 1);
        dragged.SetText(text);
        dragged.selectAll();
        const std::unique_ptr<QMimeData> carried(dragged.createMimeDataFromSelection());
        DraggingMemo target;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, carried.get(), Qt::LeftButton, Qt::NoModifier);
        target.dropEvent(&drop);
        dragged.moveCursor(QTextCursor::End);  // the selection gone, as a move takes it out
        QVERIFY(carried->text() == text);
        QTRY_VERIFY(!target.Busy());
        QVERIFY(target.Text() == text);
    }

    // A big paste or cut amid a big text: the text before and after the selection is read a piece
    // at a time into the new document, the lines and the caret where they belong, and Ctrl+Z brings
    // the text before back.
    void aBigPasteOrCutAmidABigText_data() {
        QTest::addColumn<bool>("cut");
        QTest::newRow("paste") << false;
        QTest::newRow("cut") << true;
    }
    void aBigPasteOrCutAmidABigText() {
        QFETCH(bool, cut);
        const int part = int(TMemo::WaitedText) + 5;
        // Packed lines and folded ones on each side.
        const QString before = ShortLines(part / 8) + LongLine(part) + "\r\n";
        const QString selected = LongLine(part, u'A') + "\r\n" + ShortLines(3);
        const QString after = LongLine(7) + "\r\n" + ShortLines(part / 8);
        const QString pasted = ShortLines(part / 8, "\n");
        const auto endOf = [](const QString& text) {  // a line break is one position, a fold one more
            TMemo box;
            box.SetText(text);
            return box.document()->characterCount() - 1;
        };
        TMemo memo;
        memo.SetText(before + selected + after);
        QTextCursor selection = memo.textCursor();
        selection.setPosition(endOf(before));
        selection.setPosition(endOf(before + selected), QTextCursor::KeepAnchor);
        memo.setTextCursor(selection);
        QGuiApplication::clipboard()->setText(pasted);
        if (cut)
            memo.cut();
        else
            memo.paste();
        QVERIFY(memo.Busy());
        QTRY_VERIFY_WITH_TIMEOUT(!memo.Busy(), 60000);
        const QString put = cut ? QString() : QString(pasted).replace("\n", "\r\n");
        QVERIFY(memo.Text() == before + put + after);
        if (cut) QVERIFY(QGuiApplication::clipboard()->text() == QString(selected).replace("\r\n", "\n"));
        QVERIFY(WithCaret(memo) == before + put + "|" + after);
        memo.undo();  // the "|"
        memo.undo();
        QVERIFY(memo.Text() == before + selected + after);
    }

    void tabMovesTheFocusOn() {
        TMemo memo;
        QVERIFY(memo.tabChangesFocus());
    }
};

QTEST_MAIN(MemoTest)
#include "memo_test.moc"
