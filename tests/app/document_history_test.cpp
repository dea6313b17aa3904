// The text boxes' history of replaced documents, on its own: the order of going back and forward,
// the memory budget, and who owns which document when. Text documents only, no widgets.
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <vector>

#include "app/DocumentHistory.h"

namespace {

// A document holding text, not parented: whoever holds the pointer owns it.
QTextDocument* Document(const QString& text) { return new QTextDocument(text); }

// Bytes that DocumentHistory counts for a document of one line: the line and its end.
qsizetype BytesOfLine(qsizetype length) { return (length + 1) * qsizetype(sizeof(QChar)); }

}  // namespace

class DocumentHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void backAndForwardGoThroughTheReplacementsInOrder() {
        DocumentHistory history;
        QTextDocument* shown = Document("one");
        for (const char* next : {"two", "three"}) {
            history.Keep(shown);
            shown = Document(next);
        }
        for (const char* back : {"two", "one"}) {
            shown = history.Back(shown);
            QCOMPARE(shown->toPlainText(), QString::fromLatin1(back));
        }
        QVERIFY(!history.CanGoBack());
        for (const char* forward : {"two", "three"}) {
            shown = history.Forward(shown);
            QCOMPARE(shown->toPlainText(), QString::fromLatin1(forward));
        }
        QVERIFY(!history.CanGoForward());
        delete shown;
    }

    void withNothingToGoToTheShownDocumentStaysTheCallers() {
        DocumentHistory history;
        const std::unique_ptr<QTextDocument> shown(Document("only"));
        QCOMPARE(history.Back(shown.get()), nullptr);
        QCOMPARE(history.Forward(shown.get()), nullptr);
        QVERIFY(!history.CanGoForward());  // not kept by the failed exchanges
        QVERIFY(!history.CanGoBack());
    }

    void aNewReplacementOrAnEditDropsWhatCouldBeGoneForwardTo() {
        for (const bool byEdit : {false, true}) {
            DocumentHistory history;
            history.Keep(Document("one"));
            QPointer<QTextDocument> undone = Document("two");
            QTextDocument* shown = history.Back(undone);
            QVERIFY(history.CanGoForward());
            if (byEdit) {
                history.DropForward();
            } else {
                history.Keep(shown);
                shown = Document("three");
            }
            QVERIFY(!history.CanGoForward());
            QVERIFY2(undone.isNull(), "the dropped document is deleted");
            delete shown;
        }
    }

    void aKeptDocumentLosesItsOwnRedo() {
        // Going forward from a kept document leads to the one that replaced it, not to an edit
        // that its own Ctrl+Z took back before.
        DocumentHistory history;
        QTextDocument* typed = Document("a");
        QTextCursor(typed).insertText("b");
        typed->undo();
        QVERIFY(typed->isRedoAvailable());
        history.Keep(typed);
        QTextDocument* shown = history.Back(Document("replacement"));
        QCOMPARE(shown, typed);
        QVERIFY(!shown->isRedoAvailable());
        delete shown;
    }

    void overTheBudgetTheOldestGoFirstAndTheNewestStays_data() {
        QTest::addColumn<qsizetype>("budget");
        QTest::addColumn<int>("kept");  // of six documents of 100 characters, the newest ones kept
        const qsizetype one = BytesOfLine(100);
        QTest::newRow("room for all") << 6 * one << 6;
        QTest::newRow("room for two and a half") << one * 5 / 2 << 2;
        QTest::newRow("room for exactly two") << 2 * one << 2;
        QTest::newRow("room for less than one") << one / 2 << 1;
        QTest::newRow("no room at all") << qsizetype(0) << 1;
    }
    void overTheBudgetTheOldestGoFirstAndTheNewestStays() {
        QFETCH(qsizetype, budget);
        QFETCH(int, kept);
        DocumentHistory history;
        history.SetBudget(budget);
        std::vector<QPointer<QTextDocument>> documents;
        for (char letter = 'a'; letter < 'g'; ++letter) {
            documents.emplace_back(Document(QString(100, QChar::fromLatin1(letter))));
            history.Keep(documents.back());
        }
        QCOMPARE(history.BackSteps(), kept);
        QCOMPARE(history.BackBytes(), kept * BytesOfLine(100));
        for (std::size_t i = 0; i < documents.size(); ++i)
            QCOMPARE(documents[i].isNull(), i < documents.size() - std::size_t(kept));
        QTextDocument* shown = Document("shown");
        for (std::size_t i = documents.size(); i-- > documents.size() - std::size_t(kept);) {
            shown = history.Back(shown);
            QCOMPARE(shown, documents[i].data());  // newest first
        }
        QVERIFY(!history.CanGoBack());
        delete shown;
    }

    void documentsHandedOutOutliveTheHistory() {
        QTextDocument* shown = nullptr;
        QPointer<QTextDocument> held;
        {
            DocumentHistory history;
            history.Keep(Document("kept"));
            history.Keep(held = Document("held"));
            shown = history.Back(Document("shown"));
        }
        QCOMPARE(shown->toPlainText(), QStringLiteral("held"));
        QVERIFY(!held.isNull());
        delete shown;
    }
};

QTEST_GUILESS_MAIN(DocumentHistoryTest)
#include "document_history_test.moc"
