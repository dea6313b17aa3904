// The Qt window against the form's design table (form/FormDesign.h), from which the native Windows
// window is built: every control of the table with its kind, parent, place, size, caption and
// visibility, the tab order, and the fonts. A change to one window that the other lacks fails here.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "FormControl.h"
#include "app/StartUp.h"
#include "app/TMemo.h"
#include "form/FormDesign.h"

namespace {

// A string_view need not end in a null, so its size goes along with its data.
QString Name(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }
QString Text(std::u16string_view text) { return QStringView(text).toString(); }

}  // namespace

// Each test function, and each row of controls(), gets a window of its own from init(), so
// maximizing it in docksFollowTheWindowsWidth() can't upset the sizes that other tests compare.
class FormDesignTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;

    // A name that the window lacks ends the whole run through qFatal, so callers use the result
    // without a null check.
    QWidget* Control(std::string_view name) { return FormControl<QWidget>(*form_, Name(name)); }

private slots:
    void init() {
        // The cast holds because main() makes the application a TApplication.
        form_ = StartUp(*static_cast<TApplication*>(qApp));
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() { form_.reset(); }

    void controls_data() {
        QTest::addColumn<int>("row");
        // The control's name is the row's tag, so a failure tells which control differs.
        for (std::size_t row = 0; row < FormDesign::Controls.size(); ++row)
            QTest::newRow(qPrintable(Name(FormDesign::Controls[row].name))) << int(row);
    }
    void controls() {
        QFETCH(int, row);
        const FormDesign::Control& design = FormDesign::Controls[std::size_t(row)];
        QWidget* control = Control(design.name);

        // An empty parent in the table stands for the form itself.
        QCOMPARE(control->parentWidget()->objectName(),
                 design.parent.empty() ? form_->objectName() : Name(design.parent));
        // isHidden() tells of the control's own state; isVisible() would also be false when only a
        // parent is hidden.
        QCOMPARE(control->isHidden(), design.hidden);

        // Null for a control that is no line edit; only the two edit kinds below use it.
        const auto* edit = qobject_cast<QLineEdit*>(control);
        switch (design.kind) {
            case FormDesign::Kind::Label:
                QVERIFY(qobject_cast<QLabel*>(control));
                QCOMPARE(static_cast<QLabel*>(control)->text(), Text(design.caption));
                break;
            case FormDesign::Kind::GroupBox:
                QVERIFY(qobject_cast<QGroupBox*>(control));
                QCOMPARE(static_cast<QGroupBox*>(control)->title(), Text(design.caption));
                break;
            case FormDesign::Kind::Button:
                QVERIFY(qobject_cast<QPushButton*>(control));
                QCOMPARE(static_cast<QPushButton*>(control)->text(), Text(design.caption));
                break;
            case FormDesign::Kind::Edit:
            case FormDesign::Kind::PasswordEdit:
                QVERIFY(edit);
                // Checked both ways: a plain edit that masks its text fails just as a password
                // edit that shows it.
                QCOMPARE(edit->echoMode() == QLineEdit::Password,
                         design.kind == FormDesign::Kind::PasswordEdit);
                break;
            case FormDesign::Kind::Memo:
                QVERIFY(qobject_cast<TMemo*>(control));
                break;
        }

        // The place and size, scaled as the window scales them for its font, within a pixel (each
        // edge rounds on its own); a label sized to its caption keeps only its place.
        const double by = QFontMetrics(form_->font()).height() / double(FormDesign::DesignTextHeight);
        const QRect expected(qRound(design.left * by), qRound(design.top * by), qRound(design.width * by),
                             qRound(design.height * by));
        // geometry() is relative to the parent widget, so the table's left and top are compared as
        // offsets within the parent.
        const QRect actual = control->geometry();
        const bool sizedToCaption = design.name == "Label9";
        const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
        QVERIFY2(near(actual.x(), expected.x()) && near(actual.y(), expected.y()) &&
                     (sizedToCaption ||
                      (near(actual.width(), expected.width()) && near(actual.height(), expected.height()))),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(actual.x())
                                .arg(actual.y())
                                .arg(actual.width())
                                .arg(actual.height())));
    }

    void docksFollowTheWindowsWidth() {
        form_->window()->showMaximized();
        // Maximizing may take effect only after some events, so the wait comes before any width is
        // read.
        QTRY_VERIFY(form_->width() > FormDesign::ClientWidth * 1.2);
        for (const FormDesign::Control& design : FormDesign::Controls) {
            const QRect place = Control(design.name)->geometry();
            const int parentWidth = Control(design.name)->parentWidget()->width();
            if (design.dock == FormDesign::Dock::Top) QCOMPARE(place.width(), parentWidth);
            // The margins left and right must match within a pixel. In a parent 400 wide, a
            // control at 2 with width 396 has its right() at 397, and 400 - 1 - 2 is 397 too.
            if (design.dock == FormDesign::Dock::Fill)
                QVERIFY(std::abs(place.right() - (parentWidth - 1 - place.left())) <= 1);
        }
    }

    void tabOrder() {
        QWidget* each = Control(FormDesign::TabOrder.front());
        for (std::string_view name : FormDesign::TabOrder) {
            QCOMPARE(each->objectName(), Name(name));
            // The focus chain is a ring through the window's widgets, including ones Tab never
            // stops at. The step comes before the test, so the walk leaves the current control,
            // then passes over whatever takes no Tab focus, is hidden within the form or lies
            // outside it.
            do each = each->nextInFocusChain();
            while (!(each->focusPolicy() & Qt::TabFocus) || !each->isVisibleTo(form_.get()) ||
                   !form_->isAncestorOf(each));
        }
        // The last pass has already moved on from the last name, so an extra tab stop after it
        // would turn up here in place of the first control.
        QCOMPARE(each->objectName(), Name(FormDesign::TabOrder.front()));  // round again
    }

    void fonts() {
        // families() holds the names asked for, not the font the system found, so this passes on a
        // machine without the font. value(0) gives an empty string if there are none.
        QCOMPARE(form_->font().families().value(0), Text(FormDesign::WindowFont));
        // pixelSize() is -1 for a font set in points, so the size must have been set in pixels.
        QCOMPARE(form_->font().pixelSize(), FormDesign::WindowFontPixels);
        QWidget* link = Control("Label9");
        QCOMPARE(link->font().families().value(0), Text(FormDesign::LinkFont));
        QCOMPARE(link->font().pixelSize(), FormDesign::LinkFontPixels);
        // rgb() carries the alpha in its top byte; the mask leaves red, green and blue, as
        // 0xFF123456 becomes 0x123456.
        QCOMPARE(link->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, FormDesign::LinkColour);
    }

    void clientSize() {
        const double by = QFontMetrics(form_->font()).height() / double(FormDesign::DesignTextHeight);
        // No pixel of leeway here, unlike for the controls: width and height are each rounded once
        // from the design size.
        QCOMPARE(form_->size(),
                 QSize(qRound(FormDesign::ClientWidth * by), qRound(FormDesign::ClientHeight * by)));
    }
};

// StartUp() takes a TApplication, which QTEST_MAIN would not create.
int main(int argc, char** argv) {
    TApplication application(argc, argv);
    // cleanup() destroys the window after each test and init() opens another, so the last window's
    // closing must not ask the application to quit.
    application.setQuitOnLastWindowClosed(false);
    FormDesignTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "form_design_test.moc"
