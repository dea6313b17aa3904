// The window looks the same whatever the platform's theme: drawn under the platform's usual light
// palette and under a dark one (the application's and each kind of widget's, as a dark desktop
// theme sets them), every pixel of the window, its selections and disabled controls, a context
// menu and a tool tip is the same, as the skin gives every colour.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <memory>
#include <utility>

#include "app/StartUp.h"
#include "app/TMemo.h"
#include "app/skin/SkinCaptionButton.h"
#include "app/skin/SkinFrame.h"
#include "app/skin/SkinTitleBar.h"

namespace {

QPalette DarkPalette() {
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1d, 0x1d, 0x1d));
    dark.setColor(QPalette::Highlight, QColor(0xe0, 0x80, 0x20));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::ToolTipBase, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::ToolTipText, QColor(0xff, 0xff, 0xff));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x70, 0x70));
    return dark;
}

// A dark desktop theme: the application palette, and the palettes that platform themes give
// single kinds of widget.
void UseDarkTheme() {
    const QPalette dark = DarkPalette();
    QApplication::setPalette(dark);
    for (const char* kind : {"QLabel", "QAbstractButton", "QGroupBox", "QMenu", "QLineEdit", "QTextEdit",
                             "QPlainTextEdit", "QTextControl"})
        QApplication::setPalette(dark, kind);
    QToolTip::setPalette(dark);
}

QImage Snapshot(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT

    using Scene = std::function<QImage(TForm1&)>;

    // The scene drawn on a freshly started window.
    static QImage Draw(const Scene& scene) {
        const auto form = StartUp(*static_cast<TApplication*>(qApp));
        if (!QTest::qWaitForWindowExposed(form.get())) qFatal("window not shown");
        return scene(*form);
    }

    // The scene drawn under the light theme, then under a dark one; the light theme is back after.
    static std::pair<QImage, QImage> DrawUnderLightAndDark(const Scene& scene) {
        const QPalette light = QApplication::palette();
        const QPalette lightToolTips = QToolTip::palette();  // the application's palette leaves it alone
        QImage underLight = Draw(scene);
        UseDarkTheme();
        QImage underDark = Draw(scene);
        QApplication::setPalette(light);
        QToolTip::setPalette(lightToolTips);
        return {underLight, underDark};
    }

    template <class T>
    static T* Control(TForm1& form, const char* name) {
        return form.findChild<T*>(QString::fromLatin1(name));
    }

private slots:
    void sameUnderALightAndADarkTheme_data() {
        QTest::addColumn<Scene>("scene");
        QTest::newRow("window") << Scene([](TForm1& form) { return Snapshot(SkinFrame::Of(&form)); });
        QTest::newRow("selection and disabled controls") << Scene([](TForm1& form) {
            TMemo* content = Control<TMemo>(form, "Memo1");
            content->setFocus();
            content->selectAll();
            Control<QGroupBox>(form, "GroupBox1")->setEnabled(false);
            Control<QPushButton>(form, "Button4")->setEnabled(false);
            return Snapshot(SkinFrame::Of(&form));
        });
        QTest::newRow("context menu") << Scene([](TForm1& form) {
            TMemo* content = Control<TMemo>(form, "Memo1");
            content->selectAll();
            const std::unique_ptr<QMenu> menu(content->createStandardContextMenu());
            menu->popup(content->mapToGlobal(QPoint(10, 10)));
            if (!QTest::qWaitForWindowExposed(menu.get())) qFatal("menu not shown");
            return Snapshot(menu.get());
        });
        QTest::newRow("tool tip") << Scene([](TForm1& form) {
            SkinCaptionButton* close = SkinFrame::Of(&form)->titleBar()->closeButton();
            QToolTip::showText(close->mapToGlobal(QPoint(4, 4)), close->toolTip(), close);
            QWidget* tip = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->inherits("QTipLabel") && widget->isVisible()) tip = widget;
            if (!tip) qFatal("no tool tip");
            QImage image = Snapshot(tip);
            QToolTip::hideText();
            return image;
        });
    }

    void sameUnderALightAndADarkTheme() {
        QFETCH(Scene, scene);
        const auto [underLight, underDark] = DrawUnderLightAndDark(scene);

        QCOMPARE(underDark.size(), underLight.size());
        int differing = 0;
        for (int y = 0; y < underLight.height(); ++y)
            for (int x = 0; x < underLight.width(); ++x)
                differing += underLight.pixel(x, y) != underDark.pixel(x, y);
        QCOMPARE(differing, 0);
    }

    // The dark theme is really in force where the skin is not: a label left to the platform's look.
    void darkThemeReachesWhatTheSkinLeavesAlone() {
        const auto unskinnedLabel = [](TForm1& form) {
            auto* label = new QLabel(QStringLiteral("密钥"), &form);
            label->setProperty("tag", 99);
            label->adjustSize();
            return Snapshot(label);
        };
        const auto [underLight, underDark] = DrawUnderLightAndDark(unskinnedLabel);
        QVERIFY(underLight != underDark);
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    ThemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "theme_test.moc"
