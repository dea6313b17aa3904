#include "Unit1.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QTextDocument>
#include <string>

#include "BoxReading.h"
#include "CommandRun.h"
#include "TApplication.h"
#include "WaitCursor.h"
#include "WebLinks.h"
#include "app/skin/TSkinData.h"
#include "form/FormCommands.h"
#include "form/WebLinkSettings.h"
#include "ui_Unit1.h"
#include "version/QuorvelVersion.h"

TForm1* Form1 = nullptr;

namespace {

// Places and sizes of the design hold for a window font 13 pixels high.
constexpr int DesignTextHeight = 13;

// A box's text as the form's commands take it, and their texts as a box takes them.
std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}
QStringView BoxText(std::u16string_view text) { return text; }
QLatin1StringView BoxText(std::string_view hex) { return QLatin1StringView(hex); }  // ASCII digits

QRect Scaled(const QRect& r, double by) {
    return QRect(qRound(r.x() * by), qRound(r.y() * by), qRound(r.width() * by), qRound(r.height() * by));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
    ui_->setupUi(this);
    setWindowTitle(QString::fromUtf16(FormTexts::DesignCaption));
    ui_->Memo1->setPlainText(QString::fromUtf16(FormTexts::ContentPrompt));  // ordinary text, no undo step
    ui_->Memo2->setPlainText(QString::fromUtf16(FormTexts::ResultPrompt));
    ui_->Edit_SoftVer->setText(
        QString::fromUtf8(QuorvelVersion::Text));  // read from this box wherever needed
    // Title bar with system menu, minimize and maximize boxes. On Windows the thin dialog border
    // keeps the edges from being dragged while maximizing still works.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    ui_->Label1->setBuddy(
        ui_->Edit1);  // names the key box to a screen reader; no accelerator, as the caption has none
    // A focused push button takes Enter and keypad Enter, as on Windows. No button is the default:
    // Enter elsewhere (in the key box) presses nothing.
    for (QPushButton* button : {ui_->Button1, ui_->Button2, ui_->Button3, ui_->Button4})
        button->setAutoDefault(true);
    SetUpFonts();
    ScaleToFont();
    setMinimumSize(size());

    // Each event runs its handler through the application, which shows any error that leaves it.
    connect(ui_->Button1, &QPushButton::clicked, this,
            [this] { TApplication::Run([this] { Button1Click(ui_->Button1); }); });
    connect(ui_->Button2, &QPushButton::clicked, this,
            [this] { TApplication::Run([this] { Button2Click(ui_->Button2); }); });
    connect(ui_->Button3, &QPushButton::clicked, this,
            [this] { TApplication::Run([this] { Button3Click(ui_->Button3); }); });
    connect(ui_->Button4, &QPushButton::clicked, this,
            [this] { TApplication::Run([this] { Button4Click(ui_->Button4); }); });
    connect(ui_->Label9, &TLabel::Click, this,
            [this] { TApplication::Run([this] { Label9Click(ui_->Label9); }); });
    for (TMemo* memo : {ui_->Memo1, ui_->Memo2})
        connect(memo, &TMemo::BusyChanged, this, &TForm1::EnableCommands);

    SetUpSkin();
    ui_->Button1->setFocus();  // the first stop of the focus order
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
    ui_->Label9->setFont(adFont);
    QPalette purple = ui_->Label9->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128));
    ui_->Label9->setPalette(purple);
    ui_->Label9->adjustSize();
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
    for (QGroupBox* group : {ui_->GroupBox3, ui_->GroupBox1, ui_->GroupBox2})
        group->setGeometry(0, group->y(), width(), group->height());
    const int margin = qRound(2 * scale_), caption = qRound(15 * scale_);
    for (TMemo* memo : {ui_->Memo1, ui_->Memo2})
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
        QStringView(FormCommands::Caption(View(windowTitle()), View(ui_->Edit_SoftVer->text()))).toString());
}

// A command as designed: the box that it writes is emptied first, then the other box is read, and
// the work runs on a thread of its own (CommandRun) while the window goes on answering, the buttons
// that start commands disabled and the boxes read-only. The window's thread reads the box a piece
// at a time as the work asks (BoxReading); the work builds the written box's new document from the
// result's pieces as they come, and the box shows it at the end. When the command refused or was
// cancelled, the box gets its text back. What the command has to say comes last, in a message box
// over the window under the application title.
template <class Command>
void TForm1::RunCommand(TMemo* read, TMemo* written, FormMessages::Command which, Command&& command) {
    if (command_) return;  // one at a time: the cipher's work storage is module-wide
    waitCursor_ = std::make_unique<WaitCursor>();
    bool waited = false;
    try {
        written->Clear();
        auto input = std::make_shared<BoxReading>(*read);
        waited = input->AtOnce();
        const FormTexts::Language language = TApplication::MessageLanguage();
        auto work = [written, input = std::move(input), key = ui_->Edit1->Key(),
                     codePage = CodePage::Active(), language, look = written->Look(),
                     shownOn = written->thread(),
                     command = std::forward<Command>(command)](const FormCommands::Steps& steps) {
            TMemo::Builder builder(look, shownOn);
            auto outcome = command([&] { return input->Next(steps.stop); }, input->Size(), key, codePage,
                                   language, steps, [&builder](auto piece) { builder.Add(BoxText(piece)); });
            auto built = std::make_shared<std::unique_ptr<QTextDocument>>();
            if (outcome.written) *built = builder.Finish();
            // Back on the window's thread: shows the document, gives what is to be said.
            return std::function<std::u16string()>([written, built, message = std::move(outcome.message)] {
                if (*built)
                    written->ShowBuilt(std::move(*built));
                else
                    written->TakeBackClear();
                return message;
            });
        };
        command_ = std::make_unique<CommandRun>(
            written, QStringView(FormMessages::Working(language, which)).toString(),
            QStringView(FormMessages::Cancel(language)).toString(), std::move(work));
    } catch (...) {
        waitCursor_.reset();  // gone before the error box shows, as the command is
        throw;
    }
    connect(command_.get(), &CommandRun::Ended, this, &TForm1::EndCommand, Qt::QueuedConnection);
    if (waited) {
        command_->WaitForEnd();
        EndCommand();
    } else {
        SetBusy(true);
    }
}

void TForm1::EndCommand() {
    if (!command_ || !command_->HasEnded()) return;  // a late word from a run already ended
    const std::unique_ptr<CommandRun> run = std::move(command_);
    SetBusy(false);
    TApplication::Run([&] {
        std::u16string message;
        {
            const std::unique_ptr<WaitCursor> waitCursor = std::move(waitCursor_);  // gone before any box
            message = run->Result()();  // an error of the work: the written box stays empty
        }
        if (!message.empty())
            QMessageBox::warning(this, QString::fromUtf16(FormTexts::ApplicationTitle),
                                 QStringView(message).toString());
    });
    emit CommandEnded();
}

// While a command runs: no other command can start, and the boxes it read or writes can't change.
void TForm1::SetBusy(bool busy) {
    if (busy) focusBefore_ = QApplication::focusWidget();
    EnableCommands();
    for (TMemo* memo : {ui_->Memo1, ui_->Memo2}) memo->setReadOnly(busy);
    ui_->Edit1->setReadOnly(busy);
    if (!busy && focusBefore_) focusBefore_->setFocus();  // where it was, as after a short command
    if (!busy) focusBefore_ = nullptr;
}

// The buttons that start commands work while no command runs and no box takes in or copies a big text.
void TForm1::EnableCommands() {
    const bool free = !command_ && !ui_->Memo1->Busy() && !ui_->Memo2->Busy();
    for (QPushButton* button : {ui_->Button1, ui_->Button2}) button->setEnabled(free);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (command_) {
        command_->Cancel();
        command_->WaitForEnd();  // it stops at the end of the piece it works on
        EndCommand();
    }
    QWidget::closeEvent(event);
}

// Encrypt: the content box's text under the key, as hex text into the result box.
void TForm1::Button1Click(QObject*) {
    RunCommand(ui_->Memo1, ui_->Memo2, FormMessages::Command::Encrypt, [](auto&&... arguments) {
        return FormCommands::Encrypt(std::forward<decltype(arguments)>(arguments)...);
    });
}

// Decrypt: the result box's hex text under the key, as text into the content box.
void TForm1::Button2Click(QObject*) {
    RunCommand(ui_->Memo2, ui_->Memo1, FormMessages::Command::Decrypt, [](auto&&... arguments) {
        return FormCommands::Decrypt(std::forward<decltype(arguments)>(arguments)...);
    });
}

void TForm1::Button3Click(QObject*) { close(); }

void TForm1::Label9Click(QObject*) {
    WebLinks::Open(
        QStringView(FormCommands::WebAddress(WebLinkSettings::SiteHost, View(ui_->Edit_SoftVer->text())))
            .toString(),
        this);
}

void TForm1::Button4Click(QObject*) {
    WebLinks::Open(
        QStringView(FormCommands::WebAddress(WebLinkSettings::UpdateHost, View(ui_->Edit_SoftVer->text())))
            .toString(),
        this);
}
