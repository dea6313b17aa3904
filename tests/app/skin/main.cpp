// Runs the skin tests. Fusion is the platform look here, so rendering does not depend on
// the desktop the tests happen to run on.
#include <QApplication>

#include "skin_tests.h"

int main(int argc, char** argv) {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    int failures = RunSkinDataTests(argc, argv);
    failures += RunFrameTests(argc, argv);
    return failures;
}
