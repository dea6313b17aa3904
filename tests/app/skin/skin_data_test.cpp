// TSkinData: what the skin draws is checked on grabbed pixels. The platform look of a widget is
// grabbed before any skin exists; "unskinned" means pixel-identical to it, "skinned" means different.
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QTest>
#include <functional>
#include <memory>

#include "app/skin/TSkinData.h"
#include "skin_tests.h"

namespace {

using WidgetFactory = std::function<std::unique_ptr<QWidget>()>;

// Has to equal the default that a fresh TSkinData reports, which defaults() checks. The other
// tests put this number in a widget's "tag" property and count on the skin sparing that widget.
constexpr int DefaultDisableTag = 99;

// One pixel format for windows and children alike.
QImage Snapshot(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// The window's push buttons: 75x25 with a Chinese caption.
std::unique_ptr<QPushButton> MakeButton(QWidget* parent = nullptr) {
    // Given a parent, the button has two owners: the parent and the returned pointer. Let the
    // pointer go first, as its destructor detaches the button; a parent destroyed first would
    // delete it, and the pointer would delete it again.
    auto button = std::make_unique<QPushButton>(QStringLiteral("加密"), parent);
    // Images of different sizes compare as unequal, so without a fixed size a skin that only
    // changed the size hint would already count as drawn.
    button->setFixedSize(75, 25);
    return button;
}

std::unique_ptr<QWidget> MakeLineEdit() {
    auto edit = std::make_unique<QLineEdit>(QStringLiteral("12345678"));
    edit->setEchoMode(QLineEdit::Password);
    edit->setFixedSize(120, 21);
    return edit;
}

// Without scroll bars: they are widgets of their own kind, checked on their own.
std::unique_ptr<QWidget> MakeTextEdit() {
    auto edit = std::make_unique<QPlainTextEdit>(QStringLiteral("明文 plain text"));
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFixedSize(160, 80);
    return edit;
}

std::unique_ptr<QWidget> MakeScrollBar(Qt::Orientation orientation) {
    auto bar = std::make_unique<QScrollBar>(orientation);
    // A page of 20 over a range of 100 makes the handle 20 / (100 + 20), a sixth of the groove, so
    // both handle and bare groove are in the picture.
    bar->setRange(0, 100);
    bar->setPageStep(20);
    bar->setFixedSize(orientation == Qt::Vertical ? QSize(16, 120) : QSize(120, 16));
    return bar;
}

std::unique_ptr<QWidget> MakeGroupBox() {
    auto box = std::make_unique<QGroupBox>(QStringLiteral("内容"));
    box->setFixedSize(160, 80);
    return box;
}

std::unique_ptr<QWidget> MakeMenu() {
    auto menu = std::make_unique<QMenu>();
    menu->addAction(QStringLiteral("复制"));
    menu->addSeparator();
    // With the entry above and the separator, the grab covers an enabled item, a divider and a
    // disabled item.
    menu->addAction(QStringLiteral("粘贴"))->setEnabled(false);
    menu->setFixedSize(140, 80);
    return menu;
}

// The parent decides what the panel is to the skin: without one it is a window, with one a
// control. The ownership rule of MakeButton holds here too.
std::unique_ptr<QWidget> MakePanel(QWidget* parent = nullptr) {
    auto panel = std::make_unique<QWidget>(parent);
    panel->setFixedSize(60, 40);
    return panel;
}

std::unique_ptr<QWidget> MakeWindow() {
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(120, 80);
    return window;
}

std::unique_ptr<QWidget> MakeDialog() {
    auto dialog = std::make_unique<QDialog>();
    dialog->setFixedSize(120, 80);
    return dialog;
}

// Starts from the full set and clears one flag, so a test that passes the result can blame any
// change in the drawing on that one kind.
TSkinData::SkinControlSet AllControlsBut(TSkinData::SkinControl kind) {
    return TSkinData::SkinControlSet::fromInt(TSkinData::AllSkinControls).setFlag(kind, false);
}

}  // namespace

// The skin acts on the whole application through its style sheet, so a test must not leave one
// behind for the next. Each test therefore keeps its TSkinData on the stack: a failed check
// returns early, and the destructor still takes the skin off.
class SkinDataTest : public QObject {
    Q_OBJECT
private slots:
    // A skin that does not parse, or any other complaint from Qt, fails the test at hand.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void defaults() {
        TSkinData skin;
        QVERIFY(!skin.isActive());
        QCOMPARE(skin.skinFormtype(), TSkinData::sfMainform);
        QCOMPARE(skin.disableTag(), DefaultDisableTag);
        QCOMPARE(skin.options(), TSkinData::SkinOptionSet(TSkinData::xoPreview | TSkinData::xoToolbarBK |
                                                          TSkinData::xoCaptionButtonHint));
        QVERIFY(skin.skinFile().isEmpty());

        const QMetaEnum controls = QMetaEnum::fromType<TSkinData::SkinControlSet>();
        // Pins the number of named kinds, so adding one to the enum fails here until the count is
        // brought up to date. The loop then names the kind that is missing from the default set.
        QCOMPARE(controls.keyCount(), 20);
        for (int i = 0; i < controls.keyCount(); ++i) {
            QVERIFY2(skin.skinControls().testFlag(TSkinData::SkinControl(controls.value(i))),
                     controls.key(i));
        }

        QFile resource(QStringLiteral(":/quorvel/skin.qss"));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        const QByteArray compiledIn = resource.readAll();
        // Without this, an empty resource and an empty skin stream would agree and the next check
        // would pass for nothing.
        QVERIFY(!compiledIn.isEmpty());
        QCOMPARE(skin.skinStream(), compiledIn);
    }

    // The form sets the component up through its properties by name.
    void propertiesByName() {
        TSkinData skin;
        QCOMPARE(skin.property("DisableTag").toInt(), DefaultDisableTag);
        QCOMPARE(skin.property("SkinFormtype").value<TSkinData::SkinFormType>(), TSkinData::sfMainform);
        // setProperty returns false for a name that is not a declared property, though it stores
        // the value as a dynamic one. Checking the result catches a misspelt or undeclared name.
        QVERIFY(skin.setProperty("SkinControls", QVariant::fromValue(AllControlsBut(TSkinData::xcButton))));
        QCOMPARE(skin.skinControls(), AllControlsBut(TSkinData::xcButton));
        QVERIFY(skin.setProperty("Options", QVariant::fromValue(TSkinData::SkinOptionSet())));
        QCOMPARE(skin.options(), TSkinData::SkinOptionSet());
        QVERIFY(skin.setProperty("Active", true));
        QVERIFY(skin.isActive());
        QVERIFY(skin.setProperty("Active", false));
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    void activeSkinsWidgetsCreatedBeforeAndAfter() {
        const QImage plain = Snapshot(*MakeButton());
        auto before = MakeButton();
        // Two buttons made alike must draw alike before any skin exists; otherwise the differences
        // found below could not be put down to the skin.
        QCOMPARE(Snapshot(*before), plain);

        TSkinData skin;
        skin.setActive(true);
        auto after = MakeButton();
        const QImage skinned = Snapshot(*before);
        QVERIFY(skinned != plain);
        QCOMPARE(Snapshot(*after), skinned);

        skin.setActive(false);
        QCOMPARE(Snapshot(*before), plain);
        // This button was made under the skin and has not been drawn without it, so it must find
        // the platform look rather than return to a remembered one.
        QCOMPARE(Snapshot(*after), plain);
    }

    void destroyingAnActiveSkinRemovesIt() {
        const QImage plain = Snapshot(*MakeButton());
        auto button = MakeButton();
        {
            // The inner scope ends with the skin still active, so only the destructor can take it
            // off.
            TSkinData skin;
            skin.setActive(true);
            QVERIFY(Snapshot(*button) != plain);
        }
        QVERIFY(qApp->styleSheet().isEmpty());
        QCOMPARE(Snapshot(*button), plain);
    }

    void kindIsSkinnedUnlessLeftOutOrTagged_data() {
        QTest::addColumn<WidgetFactory>("make");
        QTest::addColumn<TSkinData::SkinControl>("kind");
        // A lambda is needed because MakeButton takes a parent: std::function cannot use a default
        // argument. The returned pointer also converts to one to QWidget here.
        QTest::newRow("push button") << WidgetFactory([] { return MakeButton(); }) << TSkinData::xcButton;
        QTest::newRow("line edit") << WidgetFactory(MakeLineEdit) << TSkinData::xcEdit;
        QTest::newRow("plain text edit") << WidgetFactory(MakeTextEdit) << TSkinData::xcEdit;
        QTest::newRow("vertical scroll bar")
            << WidgetFactory([] { return MakeScrollBar(Qt::Vertical); }) << TSkinData::xcScrollbar;
        QTest::newRow("horizontal scroll bar")
            << WidgetFactory([] { return MakeScrollBar(Qt::Horizontal); }) << TSkinData::xcScrollbar;
        QTest::newRow("group box") << WidgetFactory(MakeGroupBox) << TSkinData::xcGroupBox;
        QTest::newRow("context menu") << WidgetFactory(MakeMenu) << TSkinData::xcPopupMenu;
    }

    void kindIsSkinnedUnlessLeftOutOrTagged() {
        QFETCH(WidgetFactory, make);
        QFETCH(TSkinData::SkinControl, kind);
        const std::unique_ptr<QWidget> widget = make();
        // Must be grabbed before the skin is activated, as it is the reference for "unskinned" in
        // the rest of the test.
        const QImage plain = Snapshot(*widget);

        TSkinData skin;
        skin.setActive(true);
        const QImage skinned = Snapshot(*widget);
        QVERIFY(skinned != plain);

        // The same live widget goes through each change, so a setter has to reach widgets that are
        // already drawn, in both directions.
        skin.setSkinControls(AllControlsBut(kind));
        QCOMPARE(Snapshot(*widget), plain);
        skin.setSkinControls(TSkinData::SkinControlSet::fromInt(TSkinData::AllSkinControls));
        QCOMPARE(Snapshot(*widget), skinned);

        widget->setProperty("tag", DefaultDisableTag);
        QCOMPARE(Snapshot(*widget), plain);
        // Any number but the disable tag leaves the widget skinned; 0 shows that having a tag is
        // not enough to be spared.
        widget->setProperty("tag", 0);
        QCOMPARE(Snapshot(*widget), skinned);
    }

    // Windows follow SkinFormtype, not SkinControls; the tag still keeps one unskinned.
    void windowsAreSkinnedWhateverTheControls_data() {
        QTest::addColumn<WidgetFactory>("make");
        QTest::newRow("plain window") << WidgetFactory(MakeWindow);
        QTest::newRow("dialog") << WidgetFactory(MakeDialog);
    }

    void windowsAreSkinnedWhateverTheControls() {
        QFETCH(WidgetFactory, make);
        const std::unique_ptr<QWidget> window = make();
        const QImage plain = Snapshot(*window);

        TSkinData skin;
        skin.setActive(true);
        const QImage skinned = Snapshot(*window);
        QVERIFY(skinned != plain);
        // With the empty set no kind of control is skinned, yet the window must look exactly as
        // before.
        skin.setSkinControls({});
        QCOMPARE(Snapshot(*window), skinned);

        window->setProperty("tag", DefaultDisableTag);
        QCOMPARE(Snapshot(*window), plain);
    }

    // A widget made without a parent is a window until setParent or a layout adopts it.
    void adoptedWindowBecomesAControl() {
        TSkinData skin;
        skin.setActive(true);
        QWidget skinnedWindow;
        // The reference is a panel that had a parent from the start. It is gone at the end of this
        // statement, well before its window.
        const QImage control = Snapshot(*MakePanel(&skinnedWindow));

        QWidget window;  // declared first, so it outlives the panel it adopts
        const auto panel = MakePanel();
        // Polishing normally waits for the first show or grab, so it is asked for here, before the
        // mark is read.
        panel->ensurePolished();
        QCOMPARE(panel->property("quorvelSkin").toString(), QStringLiteral("window"));
        panel->setParent(&window);
        // Nothing is polished or grabbed in between: the change of parent alone must turn the mark
        // over.
        QCOMPARE(panel->property("quorvelSkin").toString(), QStringLiteral("control"));
        QCOMPARE(Snapshot(*panel), control);
    }

    void taggedWidgetStaysUnskinnedBesideASkinnedSibling() {
        const QImage plain = Snapshot(*MakeButton());
        QWidget window;
        const auto skinnedButton = MakeButton(&window);
        const auto taggedButton = MakeButton(&window);
        taggedButton->setProperty("tag", DefaultDisableTag);

        TSkinData skin;
        skin.setActive(true);
        QVERIFY(Snapshot(*skinnedButton) != plain);
        QCOMPARE(Snapshot(*taggedButton), plain);

        // The widget still carries 99, which no longer matches 7, so it is skinned like its
        // sibling. Setting the tag back to 99 spares it again.
        skin.setDisableTag(7);
        QCOMPARE(Snapshot(*taggedButton), Snapshot(*skinnedButton));
        skin.setDisableTag(DefaultDisableTag);
        QCOMPARE(Snapshot(*taggedButton), plain);
    }

    void skinStreamIsTheSkinDrawn() {
        const auto redButtons = QByteArrayLiteral("QPushButton { background-color: #ff0000; border: none; }");
        const auto greenButtons =
            QByteArrayLiteral("QPushButton { background-color: #00ff00; border: none; }");
        // Near the corner of the 75x25 button, clear of the centred caption. Both skins switch the
        // border off, so the plain background colour reaches this point.
        const QPoint besideTheCaption(3, 3);
        auto button = MakeButton();

        TSkinData skin;
        skin.setSkinStream(redButtons);
        skin.setActive(true);
        QCOMPARE(Snapshot(*button).pixelColor(besideTheCaption), QColor(Qt::red));
        // Set while the skin is active: the new stream must replace the drawn one without a second
        // setActive.
        skin.setSkinStream(greenButtons);
        QCOMPARE(Snapshot(*button).pixelColor(besideTheCaption), QColor(Qt::green));
    }

    void skinFileIsNeverRead() {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("QPushButton { background-color: #ff0000; }");
        // Closing keeps the file on disk until the object is destroyed, so the name given to the
        // skin leads to a real, readable style sheet that would show if it were loaded.
        file.close();

        TSkinData skin;
        const QByteArray compiledIn = skin.skinStream();
        skin.setSkinFile(file.fileName());
        skin.setActive(true);
        QCOMPARE(skin.skinFile(), file.fileName());
        QCOMPARE(skin.skinStream(), compiledIn);
        QCOMPARE(qApp->styleSheet(), QString::fromUtf8(compiledIn));
    }

    // A label takes the skin's text colour; the window's link label, with a colour of its own,
    // keeps it. The skin keeps every font.
    void labelColoursAndFonts() {
        QWidget window;
        auto* caption = new QLabel(QStringLiteral("密钥"), &window);
        auto* link = new QLabel(QStringLiteral("更新"), &window);
        link->move(0, 20);
        QPalette purple = link->palette();
        purple.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x80));
        link->setPalette(purple);
        QFont underlined(QStringLiteral("Tahoma"), 8);
        underlined.setUnderline(true);
        link->setFont(underlined);
        // Declared after the window, so it is destroyed before it. The two labels are left to the
        // window to delete.
        const auto button = MakeButton(&window);
        const QFont buttonFont = button->font();

        TSkinData skin;
        skin.setActive(true);
        // The image is not needed: grabbing polishes the window and its children, which puts the
        // skin's colours into the palettes read next.
        Snapshot(window);
        // This colour comes from the compiled-in skin, so changing the label colour there means
        // changing it here.
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(0x1e, 0x2a, 0x3a));
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x80));
        const QImage linkImage = Snapshot(*link);
        // The palette alone does not prove what is painted, so the pixels are searched too. One
        // exact match is enough, as the edges of letters may be blended with the background.
        bool purpleDrawn = false;
        for (int y = 0; y < linkImage.height(); ++y)
            for (int x = 0; x < linkImage.width(); ++x)
                purpleDrawn |= linkImage.pixel(x, y) == qRgb(0x80, 0x00, 0x80);
        QVERIFY(purpleDrawn);
        QCOMPARE(link->font(), underlined);
        QCOMPARE(button->font(), buttonFont);
    }
};

int RunSkinDataTests(int argc, char** argv) {
    SkinDataTest test;
    // qExec returns the number of failed tests, which main adds up into the exit code; 0 means
    // that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "skin_data_test.moc"
