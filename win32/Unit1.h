// The main window TForm1 and the program-wide Form1, on the Windows API.
//
// How the program fits together: Project1 (wWinMain) sets up the application object
// (TApplication), builds Form1 and runs the message loop. The window builds its controls from the
// form's design (form/FormDesign.h), the same table the Qt window is checked against; its handlers
// turn clicks into the form's commands (form/), which convert the boxes' text to the system's ANSI
// code page and call the text cipher. The skin (SkinCaption) draws the title bar and the colours.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "form/FormMessages.h"
#include "win32/Accessibility.h"
#include "win32/CommandProgress.h"
#include "win32/CommandRun.h"
#include "win32/SkinCaption.h"
#include "win32/TMemo.h"

class TForm1 {
public:
    TForm1();  // creates the window and its controls, then runs FormCreate; not yet shown
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return handle_; }
    void Show();  // centred on the desktop, the focus on the first control of the tab order

    HWND GroupBox1;                // key group
    HWND GroupBox2;                // result group, holding Memo2
    std::unique_ptr<TMemo> Memo2;  // result box: the hex text
    HWND GroupBox3;                // content group, holding Memo1
    std::unique_ptr<TMemo> Memo1;  // content box: the text to encrypt, or the decrypted text
    HWND Button1;                  // encrypt button
    HWND Button2;                  // decrypt button
    HWND Label1;                   // key caption
    HWND Edit1;                    // key box, masked
    HWND Button3;                  // exit button
    HWND Button4;                  // update button
    HWND Label9;                   // advertising label, a link
    HWND Edit_SoftVer;             // hidden version box, the one place the version text is held

    // Handlers, one per event; Sender is the control that raised it.
    void FormCreate(HWND Sender);
    void Button1Click(HWND Sender);  // encrypt
    void Button2Click(HWND Sender);  // decrypt
    void Button3Click(HWND Sender);  // exit
    void Label9Click(HWND Sender);   // advertised site
    void Button4Click(HWND Sender);  // update page

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    HWND CreateControl(std::string_view name);
    void OnCommand(HWND control);
    template <class Command>
    void RunCommand(const TMemo& read, TMemo& written, FormMessages::Command which, Command&& command);
    void EndCommand();
    void SetBusy(bool busy);
    void WatchCommand();  // on the timer while a command runs: its progress, shown after a while
    void OpenWebPage(std::string_view host);
    void SetUpFonts();
    void Layout();            // places and sizes from the design, scaled, following the window's width
    RECT ClientArea() const;  // where the form's controls go: the window less the skin's frame

    HWND handle_ = nullptr;
    SkinCaption caption_;
    std::unique_ptr<Accessibility> accessibility_;
    double scale_ = 1.0;  // window font's text height over the design's 13 pixels
    HFONT windowFont_ = nullptr;
    HFONT linkFont_ = nullptr;
    HBRUSH faceBrush_ = nullptr;
    HBRUSH surfaceBrush_ = nullptr;

    // The command that runs, if any, and what the window shows of it.
    std::unique_ptr<CommandRun> command_;
    std::unique_ptr<CommandProgress> progress_;
    TMemo* commandBox_ = nullptr;   // the box it writes, over which its progress shows
    std::u16string working_;        // "Encrypting…"
    std::u16string cancel_;         // the cancel button's caption, in the same language
    ULONGLONG commandStarted_ = 0;  // GetTickCount64
    HWND focusBefore_ = nullptr;    // the focus when the command began, given back after
    bool busy_ = false;             // a command runs that wasn't simply waited for
};

extern TForm1* Form1;  // the one main window
