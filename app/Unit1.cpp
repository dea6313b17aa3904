#include "Unit1.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <limits>
#include <string>

#include "TApplication.h"
#include "WaitCursor.h"
#include "WebLinks.h"
#include "app/skin/TSkinData.h"
#include "form/FormCommands.h"
#include "form/WebLinkSettings.h"
#include "version/QuorvelVersion.h"

TForm1* Form1 = nullptr;

namespace {

// Places and sizes of the design hold for a window font 13 pixels high.
constexpr int DesignTextHeight = 13;

// A box's text as the form's commands take it, and their texts as a box takes them.
std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}
QStringView BoxText(const std::u16string& text) { return text; }
QLatin1StringView BoxText(const std::string& hex) { return QLatin1StringView(hex); }  // ASCII digits

// The language of the form's messages: the skin's rule, Chinese under a Chinese locale.
FormTexts::Language MessageLanguage() {
    return QLocale().language() == QLocale::Chinese ? FormTexts::Language::Chinese
                                                    : FormTexts::Language::English;
}

// A command as designed: the box that it writes is emptied first, then written, under the wait
// cursor; when the command refuses, the box gets its text back. What the command has to say comes
// last, in a message box over the window under the application title.
template <class Command>
void RunCommand(QWidget* window, TMemo* written, Command&& command) {
    std::u16string message;
    {
        const WaitCursor waitCursor;
        written->Clear();
        auto outcome = command();
        if (outcome.written)
            written->SetText(BoxText(outcome.text));
        else
            written->undo();
        message = std::move(outcome.message);
    }
    if (!message.empty())
        QMessageBox::warning(window, QString::fromUtf16(FormTexts::ApplicationTitle),
                             QStringView(message).toString());
}

QRect Scaled(const QRect& r, double by) {
    return QRect(qRound(r.x() * by), qRound(r.y() * by), qRound(r.width() * by), qRound(r.height() * by));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setupUi(this);
    setWindowTitle(QString::fromUtf16(FormTexts::DesignCaption));
    Memo1->setPlainText(QString::fromUtf16(FormTexts::ContentPrompt));  // ordinary text, no undo step
    Memo2->setPlainText(QString::fromUtf16(FormTexts::ResultPrompt));
    Edit_SoftVer->setText(QString::fromUtf8(QuorvelVersion::Text));  // read from this box wherever needed
    Edit1->setMaxLength(std::numeric_limits<int>::max());            // a key of any length, not Qt's 32 767
    // Title bar with system menu, minimize and maximize boxes. On Windows the thin dialog border
    // keeps the edges from being dragged while maximizing still works.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    Label1->setBuddy(Edit1);  // names the key box to a screen reader; no accelerator, as the caption has none
    // A focused push button takes Enter and keypad Enter, as on Windows. No button is the default:
    // Enter elsewhere (in the key box) presses nothing.
    for (QPushButton* button : {Button1, Button2, Button3, Button4}) button->setAutoDefault(true);
    SetUpFonts();
    ScaleToFont();
    setMinimumSize(size());

    // Each event runs its handler through the application, which shows any error that leaves it.
    connect(Button1, &QPushButton::clicked, this,
            [this] { TApplication::Run([this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { TApplication::Run([this] { Button2Click(Button2); }); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { TApplication::Run([this] { Button3Click(Button3); }); });
    connect(Button4, &QPushButton::clicked, this,
            [this] { TApplication::Run([this] { Button4Click(Button4); }); });
    connect(Label9, &TLabel::Click, this, [this] { TApplication::Run([this] { Label9Click(Label9); }); });

    SetUpSkin();
    Button1->setFocus();  // the first stop of the focus order
    FormCreate(this);
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;  // no one may reach the window once it is gone
}

void TForm1::SetUpFonts() {
    // "Tahoma" 11 pixels high; where it is missing, the nearest installed font, then a CJK font
    // for the Chinese captions.
    QFont windowFont;
    windowFont.setFamilies({"Tahoma", "Verdana", "DejaVu Sans", "WenQuanYi Micro Hei", "Noto Sans CJK SC"});
    windowFont.setPixelSize(11);
    setFont(windowFont);

    // The advertising label: "宋体" 13 pixels high, purple, sized to its caption.
    QFont adFont;
    adFont.setFamilies({"宋体", "SimSun", "NSimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"});
    adFont.setPixelSize(13);
    Label9->setFont(adFont);
    QPalette purple = Label9->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128));
    Label9->setPalette(purple);
    Label9->adjustSize();
}

// Scales every place and size when the window font is not 13 pixels high, as at design time.
void TForm1::ScaleToFont() {
    scale_ = double(QFontMetrics(font()).height()) / DesignTextHeight;
    if (qFuzzyCompare(scale_, 1.0)) return;
    for (QWidget* control : findChildren<QWidget*>())
        control->setGeometry(Scaled(control->geometry(), scale_));
    resize(qRound(width() * scale_), qRound(height() * scale_));
}

void TForm1::SetUpSkin() {
    // Every setting but Active is the component's default: the main window's skin for every
    // window of the program, all twenty kinds of control, DisableTag 99, no skin file, the
    // compiled-in skin as its stream.
    SkinData1 = new TSkinData(this);
    SkinData1->setActive(true);
}

// The three groups are docked to the top: they follow the window's width, their heights stay.
// Each text box fills its group inside a 2-pixel margin, below the group's 15-pixel caption.
void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QGroupBox* group : {GroupBox3, GroupBox1, GroupBox2})
        group->setGeometry(0, group->y(), width(), group->height());
    const int margin = qRound(2 * scale_), caption = qRound(15 * scale_);
    for (TMemo* memo : {Memo1, Memo2})
        memo->setGeometry(margin, caption, width() - 2 * margin,
                          memo->parentWidget()->height() - caption - margin);
}

void TForm1::showEvent(QShowEvent* event) {
    if (!shown_) {  // first shown: centred on the desktop, with the title bar the skin draws
        shown_ = true;
        QWidget* whole = window();
        if (QScreen* desktop = screen())
            whole->move(desktop->availableGeometry().center() - whole->rect().center());
    }
    QWidget::showEvent(event);
}

void TForm1::FormCreate(QObject*) {
    setWindowTitle(
        QStringView(FormCommands::Caption(View(windowTitle()), View(Edit_SoftVer->text()))).toString());
}

// Encrypt: the content box's text under the key, as hex text into the result box.
void TForm1::Button1Click(QObject*) {
    RunCommand(this, Memo2, [this] {
        return FormCommands::Encrypt(View(Memo1->Text()), View(Edit1->text()), CodePage::Active(),
                                     MessageLanguage());
    });
}

// Decrypt: the result box's hex text under the key, as text into the content box.
void TForm1::Button2Click(QObject*) {
    RunCommand(this, Memo1, [this] {
        return FormCommands::Decrypt(View(Memo2->Text()), View(Edit1->text()), CodePage::Active(),
                                     MessageLanguage());
    });
}

void TForm1::Button3Click(QObject*) { close(); }

void TForm1::Label9Click(QObject*) {
    WebLinks::Open(
        QStringView(FormCommands::WebAddress(WebLinkSettings::SiteHost, View(Edit_SoftVer->text())))
            .toString(),
        this);
}

void TForm1::Button4Click(QObject*) {
    WebLinks::Open(
        QStringView(FormCommands::WebAddress(WebLinkSettings::UpdateHost, View(Edit_SoftVer->text())))
            .toString(),
        this);
}
