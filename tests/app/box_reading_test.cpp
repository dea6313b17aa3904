// A box read for a command's work on another thread: the pieces give the box's whole text, read by
// the window's thread in turns of its event loop (which goes on with other events meanwhile), or
// at once when it is short enough that the window waits for its command; a stop ends the reading
// at once.
#include <QTest>
#include <QTimer>
#include <atomic>
#include <stop_token>
#include <string>
#include <thread>

#include "app/BoxReading.h"
#include "app/TMemo.h"

class BoxReadingTest : public QObject {
    Q_OBJECT

    // Many lines, several pieces' worth (a piece is about a million characters).
    static QString BigText() {
        QString text;
        for (int i = 0; i < 300'000; ++i) text += QStringLiteral("line %1 中文\r\n").arg(i);
        return text;
    }

    static QString Joined(BoxReading& reading, const std::stop_token& stop = {}) {
        QString joined;
        for (std::u16string_view piece = reading.Next(stop); !piece.empty(); piece = reading.Next(stop))
            joined += QStringView(piece);
        return joined;
    }

private slots:
    void inTurnsTheWorkGetsTheWholeTextWhileTheWindowAnswers() {
        TMemo box;
        box.SetText(BigText());
        BoxReading reading(box);
        QVERIFY(!reading.AtOnce());
        QString joined;
        std::atomic<bool> done = false;
        int ticks = 0;  // the window's thread's other events, served between the pieces
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(0);
        std::jthread work([&] {
            joined = Joined(reading);
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 60'000);
        QCOMPARE(joined, box.Text());
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    }

    void atOnceNeedsNoTurnOfTheWindow() {
        TMemo box;
        box.SetText(QStringLiteral("one\r\ntwo"));
        BoxReading reading(box);
        QVERIFY(reading.AtOnce());
        QString joined;
        std::jthread([&] { joined = Joined(reading); }).join();  // no event loop runs meanwhile
        QCOMPARE(joined, QStringLiteral("one\r\ntwo"));
    }

    // A stop ends a wait for a piece, even while the window's thread reads nothing (it waits for
    // the work to end, as when the window closes mid-command).
    void aStopEndsAWait() {
        TMemo box;
        box.SetText(BigText());
        BoxReading reading(box);
        QVERIFY(!reading.AtOnce());
        std::stop_source stop;
        std::u16string_view piece = u"not read";
        std::jthread work([&] { piece = reading.Next(stop.get_token()); });
        QTest::qSleep(100);  // the work waits: no turn of the event loop has read a piece
        stop.request_stop();
        work.join();
        QVERIFY(piece.empty());
    }
};

QTEST_MAIN(BoxReadingTest)
#include "box_reading_test.moc"
