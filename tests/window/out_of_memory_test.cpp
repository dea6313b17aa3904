// Running out of memory in the middle of a command: the error box shows, the program goes on,
// the content box keeps what it held, and the command's wait cursor goes back. Memory runs out
// on purpose here: this test program replaces operator new with one that fails every allocation
// from a chosen size up.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <new>

#include "ErrorBoxAnswer.h"
#include "app/StartUp.h"
#include "app/TMemo.h"

namespace {
std::atomic<std::size_t> FailFromSize{SIZE_MAX};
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
        QCOMPARE(answer.Message(), QStringLiteral("Out of memory"));
        QVERIFY(!waitCursorAtErrorBox);  // the command's wait cursor is gone before the box shows
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(content->Text(), text);
        QCOMPARE(result->Text(), QString());  // emptied first, as the command begins
        QVERIFY(form->isVisible());

        QTest::mouseClick(encrypt, Qt::LeftButton);  // and the program goes on working
        QCOMPARE(result->Text().size(), 16 * ((text.size() + 7) / 8));
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    OutOfMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "out_of_memory_test.moc"
