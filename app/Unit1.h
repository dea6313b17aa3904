// The main window TForm1 and the program-wide Form1.
//
// How the program fits together: Project1 (main) sets up the application object (TApplication)
// and builds Form1 (StartUp). The window's controls come from its design, Unit1.ui; its handlers
// turn clicks into commands. What encrypt and decrypt do between the boxes and the text cipher, the
// fixed texts and the web addresses are the form layer's (form/, shared with the native Windows
// window); encrypt and decrypt run on a thread of their own (CommandRun). The update button and the
// advertising label open web pages (WebLinks). SkinData1 (app/skin/TSkinData) draws the whole
// application. The text boxes are TMemo, the advertising label TLabel.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "form/FormMessages.h"

class CommandRun;
class TMemo;
class TSkinData;
class WaitCursor;
namespace Ui {
class TForm1;
}

// The controls of the design are members of Ui::TForm1 (generated from Unit1.ui), with the design's
// names:
//   GroupBox3 — content group, holding Memo1 — content box (text to encrypt, or decrypted text)
//   GroupBox1 — key group, holding Label1 — key caption, Edit1 — key box (masked),
//               Button1 — encrypt button, Button2 — decrypt button
//   GroupBox2 — result group, holding Memo2 — result box (hex text)
//   Button3 — exit button, Button4 — update button, Label9 — advertising label,
//   Edit_SoftVer — hidden version box, the one place the version text is held
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;  // clears Form1

    TSkinData* SkinData1;  // SkinData1 — the skin component, drawing every window of the program

    // Handlers, one per event; Sender is the control that raised it.
    void FormCreate(QObject* Sender);
    void Button1Click(QObject* Sender);  // encrypt
    void Button2Click(QObject* Sender);  // decrypt
    void Button3Click(QObject* Sender);  // exit
    void Label9Click(QObject* Sender);   // advertised site
    void Button4Click(QObject* Sender);  // update page

signals:
    // An encrypt or decrypt command has ended (written, refused, cancelled or failed) and the window
    // takes clicks again.
    void CommandEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Closing during a command cancels it and waits for it first.
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs encrypt or decrypt: `command` takes the text of `read` and the key, and gives what to write
    // into `written`.
    template <class Command>
    void RunCommand(TMemo* read, TMemo* written, FormMessages::Command which, Command&& command);
    void EndCommand();
    void SetBusy(bool busy);
    void EnableCommands();
    void SetUpFonts();
    void ScaleToFont();
    void SetUpSkin();

    const std::unique_ptr<Ui::TForm1> ui_;  // the controls, built from the design
    double scale_ = 1.0;                    // window font's text height over the design's 13 pixels
    bool shown_ = false;
    std::unique_ptr<CommandRun> command_;     // the command running, if any
    std::unique_ptr<WaitCursor> waitCursor_;  // while it runs
    QPointer<QWidget> focusBefore_;           // the focus when it started, given back at its end
};

extern TForm1* Form1;  // the one main window
