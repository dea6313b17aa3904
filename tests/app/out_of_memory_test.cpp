// Running out of memory in the middle of a command: the error box shows, the program goes on,
// the content box keeps what it held, and the command's wait cursor goes back. Memory runs out
// on purpose here: this test program replaces operator new with one that fails every allocation
// from a chosen size up.
//
// A paste or copy too big for the memory left: the program runs itself again as a child under an
// address-space limit, where Qt's own allocations fail too, and the child checks that the paste or
// copy is refused with the error box, the box keeping its text, and the window going on.
#include <sys/resource.h>

#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <new>

#include "ErrorBoxAnswer.h"
#include "app/StartUp.h"
#include "app/TMemo.h"
#include "support/AddressSanitizer.h"

namespace {

std::atomic<std::size_t> FailFromSize{SIZE_MAX};

constexpr qsizetype BigText = qsizetype{30} << 20;  // characters: 60 MiB as UTF-16
// The error box's text in the language of the locale the test runs under.
QString OutOfMemory() {
    return QLocale().language() == QLocale::Chinese ? QStringLiteral("内存不足")
                                                    : QStringLiteral("Out of memory");
}

// Room left for the paste or copy: too little for it (measured: a paste takes 100 to 150 MiB, a copy
// 60 to 100), plenty for a small command after.
constexpr rlim_t Headroom = rlim_t{80} << 20;

// Limits the process's address space to what it has mapped now and `more` bytes: a limit that
// holds on any machine, however much the libraries map.
void LimitAddressSpace(rlim_t more) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) qFatal("no /proc/self/status");
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:")) {
            const rlim_t mapped = line.mid(7).trimmed().split(' ').value(0).toULongLong() << 10;
            const rlimit limit{mapped + more, mapped + more};
            setrlimit(RLIMIT_AS, &limit);
        }
}

// The child's work, under the limit: `what` is "paste" or "copy". Returns its exit status.
int RefusesUnderTheLimit(const QString& what) {
    const auto form = StartUp(*static_cast<TApplication*>(qApp));
    if (!QTest::qWaitForWindowExposed(form.get())) return 10;
    auto* content = form->findChild<TMemo*>("Memo1");
    const QString kept = QStringLiteral("kept text");
    content->SetText(kept);
    content->setFocus();
    ErrorBoxAnswer answer;
    if (what == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(QString(BigText, QChar(u'q')));
        LimitAddressSpace(Headroom);
        QTest::keyClick(content, Qt::Key_V, Qt::ControlModifier);
        QGuiApplication::clipboard()->clear();
        if (content->Text() != kept) return 11;
    } else {
        content->SetText(QString(BigText, QChar(u'q')));
        LimitAddressSpace(Headroom);
        QTest::keyClick(content, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(content, Qt::Key_C, Qt::ControlModifier);
        if (content->Text().size() != BigText) return 11;
    }
    if (!QTest::qWaitFor([&] { return !answer.Message().isEmpty(); })) return 12;  // the box was up
    if (answer.Message() != OutOfMemory()) return 13;
    content->SetText(QStringLiteral("abc"));  // and the window goes on
    QTest::mouseClick(form->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    return form->findChild<TMemo*>("Memo2")->Text().size() == 16 ? 0 : 14;
}

}  // namespace

void* operator new(std::size_t size) {
    if (size >= FailFromSize) throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

class OutOfMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void encryptRunningOutOfMemoryShowsTheErrorAndKeepsTheText() {
        const auto form = StartUp(*static_cast<TApplication*>(qApp));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto* content = form->findChild<TMemo*>("Memo1");
        auto* result = form->findChild<TMemo*>("Memo2");
        auto* encrypt = form->findChild<QPushButton*>("Button1");
        const QString text = QString(1 << 20, QChar(u'q')) + "\r\nlast line";
        content->SetText(text);
        form->findChild<QLineEdit*>("Edit1")->setText("key");

        bool waitCursorAtErrorBox = true;
        const ErrorBoxAnswer answer([&] {  // memory can be had again once the box is up
            FailFromSize = SIZE_MAX;
            waitCursorAtErrorBox = QApplication::overrideCursor() != nullptr;
        });
        FailFromSize = std::size_t{512} * 1024;  // the text's ANSI copy needs 1 MiB
        QTest::mouseClick(encrypt, Qt::LeftButton);
        FailFromSize = SIZE_MAX;

        QCOMPARE(answer.Caption(), QStringLiteral("Quorvel字符串加密解密器"));
        QCOMPARE(answer.Message(), OutOfMemory());
        QVERIFY(!waitCursorAtErrorBox);  // the command's wait cursor is gone before the box shows
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(content->Text(), text);
        QCOMPARE(result->Text(), QString());  // emptied first, as the command begins
        QVERIFY(form->isVisible());

        QTest::mouseClick(encrypt, Qt::LeftButton);  // and the program goes on working
        QCOMPARE(result->Text().size(), 16 * ((text.size() + 7) / 8));
    }

    // A text big enough that the command runs in the background: the error reaches the window's
    // thread and shows as ever, the result box stays empty, and the window takes the next command.
    void backgroundEncryptRunningOutOfMemoryShowsTheError() {
        const auto form = StartUp(*static_cast<TApplication*>(qApp));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto* content = form->findChild<TMemo*>("Memo1");
        auto* result = form->findChild<TMemo*>("Memo2");
        auto* encrypt = form->findChild<QPushButton*>("Button1");
        const QString text = QString(3 << 20, QChar(u'q'));
        content->SetText(text);
        form->findChild<QLineEdit*>("Edit1")->setText("key");

        bool waitCursorAtErrorBox = true;
        const ErrorBoxAnswer answer([&] {
            FailFromSize = SIZE_MAX;
            waitCursorAtErrorBox = QApplication::overrideCursor() != nullptr;
        });
        QSignalSpy ended(form.get(), &TForm1::CommandEnded);
        FailFromSize = std::size_t{512} * 1024;  // a piece's ANSI copy needs 1 MiB
        QTest::mouseClick(encrypt, Qt::LeftButton);
        QVERIFY(!encrypt->isEnabled());  // running in the background
        QVERIFY(ended.wait(600000));
        FailFromSize = SIZE_MAX;

        QCOMPARE(answer.Message(), OutOfMemory());
        QVERIFY(!waitCursorAtErrorBox);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(content->Text() == text);
        QCOMPARE(result->Text(), QString());
        QVERIFY(encrypt->isEnabled());

        content->SetText(QStringLiteral("abc"));  // and the program goes on working
        QTest::mouseClick(encrypt, Qt::LeftButton);
        QCOMPARE(result->Text().size(), 16);
    }

    void bigPasteOrCopyUnderALimitIsRefused_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("paste") << "paste";
        QTest::newRow("copy") << "copy";
    }
    void bigPasteOrCopyUnderALimitIsRefused() {
#ifdef SANITIZED_BUILD
        QSKIP("AddressSanitizer maps terabytes of shadow memory: no address-space limit leaves it room");
#endif
        QFETCH(QString, what);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--under-limit", what});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--under-limit") return RefusesUnderTheLimit(argv[2]);
    OutOfMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "out_of_memory_test.moc"
