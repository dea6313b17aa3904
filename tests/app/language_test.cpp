// Qt's own texts in the user's language: the content box's context menu and the error box's
// button. Runs once per locale (see CMakeLists.txt); each locale's row says what it must read.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <memory>

#include "app/StartUp.h"
#include "app/TMemo.h"

namespace {

struct Expected {
    const char* locale;     // QLocale::system().name()
    const char* undo;       // held in the Undo item of a text box's context menu
    const char* selectAll;  // held in its Select All item
    const char* okButton;   // the error box's button
};

// clang-format off
constexpr Expected Rows[] = {
    {"zh_CN", "撤消", "全选", "确定"},  // Qt's Chinese spells Undo 撤消, the older form of 撤销
    {"C",     "Undo", "Select All", "OK"},
};
// clang-format on

const Expected* ForThisLocale() {
    const QString name = QLocale::system().name();
    for (const Expected& row : Rows)
        if (name == QLatin1String(row.locale)) return &row;
    return nullptr;
}

QStringList ActionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) texts << action->text();
    return texts;
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void contextMenuFollowsTheLocale() {
        const Expected* expected = ForThisLocale();
        QVERIFY2(expected, qPrintable("no row for locale " + QLocale::system().name()));
        const auto form = StartUp(*static_cast<TApplication*>(qApp));
        const std::unique_ptr<QMenu> menu(form->findChild<TMemo*>("Memo1")->createStandardContextMenu());
        const QString texts = ActionTexts(*menu).join(u'|');
        QVERIFY2(texts.contains(QString::fromUtf8(expected->undo)), qPrintable(texts));
        QVERIFY2(texts.contains(QString::fromUtf8(expected->selectAll)), qPrintable(texts));
    }

    void errorBoxButtonFollowsTheLocale() {
        const Expected* expected = ForThisLocale();
        QVERIFY(expected);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("caption"), QStringLiteral("message"),
                        QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text().remove(u'&'), QString::fromUtf8(expected->okButton));
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    LanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "language_test.moc"
