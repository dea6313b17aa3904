// The window program as started from the desktop: from the start of main its process is not
// dumpable and may write no core, so a crash can't leave the key or the text on disk. The program
// runs as user nobody when the tests run as root (root reads any process's /proc files alike).
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

namespace {

// The line of a /proc file that begins with `start`, blanks squeezed.
QByteArray LineOf(const QString& path, const QByteArray& start) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(start)) return line.simplified();
    return {};
}

}  // namespace

class CoreDumpTest : public QObject {
    Q_OBJECT

private slots:
    void theRunningWindowIsNotDumpableAndMayWriteNoCore() {
        QProcess window;
        QStringList command{QStringLiteral(QUORVEL_WINDOW_PROGRAM)};
        if (geteuid() == 0)
            command =
                QStringList{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"} +
                command;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_DEBUG_PLUGINS", "1");  // its first line tells that main has begun
        window.setProcessEnvironment(environment);
        window.setChildProcessModifier([] {  // cores allowed as far as this machine lets
            rlimit core{};
            getrlimit(RLIMIT_CORE, &core);
            core.rlim_cur = core.rlim_max;
            setrlimit(RLIMIT_CORE, &core);
        });
        window.setReadChannel(QProcess::StandardError);
        window.start(command.takeFirst(), command);
        QVERIFY(window.waitForStarted());
        const auto end = qScopeGuard([&window] {
            window.kill();
            window.waitForFinished();
        });
        QVERIFY(window.waitForReadyRead(20000));
        const QString proc = QStringLiteral("/proc/%1/").arg(window.processId());

        // A process that is not dumpable has its /proc files owned by root, whoever runs it.
        struct stat status {};
        QCOMPARE(stat(QFile::encodeName(proc + "status").constData(), &status), 0);
        const QByteArray realUid = LineOf(proc + "status", "Uid:").split(' ').value(1);
        QVERIFY(!realUid.isEmpty() && realUid != "0");
        QCOMPARE(status.st_uid, uid_t(0));

        QCOMPARE(LineOf(proc + "limits", "Max core file size"), QByteArray("Max core file size 0 0 bytes"));
    }
};

QTEST_GUILESS_MAIN(CoreDumpTest)

#include "core_dump_test.moc"
