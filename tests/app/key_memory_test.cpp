// Where the key is left in the process's memory: nowhere once the key box is cleared or its key
// replaced, and after a command only in the key box's own buffer: no UTF-16 or ANSI copy, no
// subkey. Every writable mapping of the process is searched through /proc/self/mem.
//
// The key is typed one key press at a time, so no whole copy of it comes from the test's own
// typing; the test holds it only with every byte flipped, so the search can't find its own needle.
// Freed heap blocks lose their first 16 bytes to the allocator's bookkeeping: the search looks for
// the key's second half, which survives in any copy, freed or not.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <sstream>
#include <string>

#include "ErrorBoxAnswer.h"
#include "app/StartUp.h"
#include "cipher/Unit_Quorvel.h"
#include "cipher/Wipe.h"
#include "support/AddressSanitizer.h"

namespace {

constexpr unsigned char Flip = 0xA5;

// The key, 48 lowercase letters and digits, as flipped bytes: the test's own copies never hold it
// in the clear, so the search finds only the window's.
std::string FlippedKey() {
    std::string flipped;
    for (int i = 0; i < 48; ++i)
        flipped += char("abcdefghijklmnopqrstuvwxyz0123456789"[(i * 11 + 5) % 36] ^ Flip);
    return flipped;
}

// The second half of the key as flipped bytes, in ANSI (the same as ASCII here) or UTF-16LE.
std::string FlippedNeedle(bool utf16) {
    const std::string key = FlippedKey();
    std::string needle;
    for (std::size_t i = key.size() / 2; i < key.size(); ++i) {
        needle += key[i];
        if (utf16) needle += char(0 ^ Flip);
    }
    return needle;
}

// How many times the needle stands in the process's writable memory. The bytes read are held in a
// mapping of their own, left out of the search and wiped after.
int CountInMemory(const std::string& flippedNeedle) {
    constexpr std::size_t Chunk = 1 << 20;
    auto* buffer = static_cast<unsigned char*>(
        mmap(nullptr, Chunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (buffer == MAP_FAILED) qFatal("no buffer");
    const int memory = open("/proc/self/mem", O_RDONLY);
    std::ifstream maps("/proc/self/maps");
    int found = 0;
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode >> path;
        if (permissions.substr(0, 2) != "rw" || path == "[vvar]" || path == "[vsyscall]") continue;
        const std::uintptr_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
        const std::uintptr_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        if (start == reinterpret_cast<std::uintptr_t>(buffer)) continue;
        // Chunks overlap by the needle's length less one, so no match is split between two.
        for (std::uintptr_t at = start; at < end; at += Chunk - flippedNeedle.size() + 1) {
            const ssize_t got = pread(memory, buffer, std::min<std::uintptr_t>(Chunk, end - at), off_t(at));
            for (ssize_t i = 0; i + ssize_t(flippedNeedle.size()) <= got; ++i) {
                std::size_t j = 0;
                while (j < flippedNeedle.size() && (buffer[i + j] ^ Flip) == (unsigned char)flippedNeedle[j])
                    ++j;
                found += j == flippedNeedle.size();
            }
            if (at + Chunk >= end) break;
        }
    }
    close(memory);
    Wipe::Bytes(buffer, Chunk);
    munmap(buffer, Chunk);
    return found;
}

int Utf16Copies() { return CountInMemory(FlippedNeedle(true)); }
int AnsiCopies() { return CountInMemory(FlippedNeedle(false)); }

}  // namespace

class KeyMemoryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;

    QLineEdit* Edit1() { return form_->findChild<QLineEdit*>("Edit1"); }

    void TypeKey() {
        for (const char flipped : FlippedKey()) QTest::keyClick(Edit1(), char(flipped ^ Flip));
    }

private slots:
    void initTestCase() {
#ifdef SANITIZED_BUILD
        QSKIP(
            "AddressSanitizer maps terabytes of shadow memory and keeps freed blocks unwiped in quarantine");
#endif
    }
    void init() {
        form_ = StartUp(*static_cast<TApplication*>(qApp));
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() { form_.reset(); }

    void keyIsFoundWhileInTheBox() {  // the search itself works
        TypeKey();
        QVERIFY(Utf16Copies() >= 1);
        Edit1()->clear();
    }

    void keyLeavesMemoryWhenTheBoxIsClearedOrChanged_data() {
        QTest::addColumn<QString>("then");  // typed after selecting the whole key
        QTest::newRow("cleared") << QString();
        QTest::newRow("replaced") << QStringLiteral("x");
    }
    void keyLeavesMemoryWhenTheBoxIsClearedOrChanged() {
        QFETCH(QString, then);
        TypeKey();
        QTest::keyClick(Edit1(), Qt::Key_A, Qt::ControlModifier);
        if (then.isEmpty())
            QTest::keyClick(Edit1(), Qt::Key_Delete);
        else
            QTest::keyClicks(Edit1(), then);
        QCoreApplication::processEvents();
        QCOMPARE(Utf16Copies(), 0);
        QCOMPARE(AnsiCopies(), 0);
    }

    void commandLeavesTheKeyOnlyInTheKeyBox_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("encrypt") << "Button1";
        QTest::newRow("decrypt") << "Button2";
    }
    void commandLeavesTheKeyOnlyInTheKeyBox() {
        QFETCH(QString, button);
        TypeKey();
        const ErrorBoxAnswer answer;  // decrypting the untouched prompt says it is no hex
        QTest::mouseClick(form_->findChild<QPushButton*>(button), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(Utf16Copies(), 1);
        QCOMPARE(AnsiCopies(), 0);
        QCOMPARE(Unit_Quorvel::SubkeyTableView(), Unit_Quorvel::Subkeys{});
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    KeyMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "key_memory_test.moc"
