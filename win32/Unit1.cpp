#include "Unit1.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "cipher/Wipe.h"
#include "form/CommandThread.h"
#include "form/FormCommands.h"
#include "form/FormDesign.h"
#include "form/FormTexts.h"
#include "form/WebLinkSettings.h"
#include "version/QuorvelVersion.h"
#include "win32/SkinColours.h"
#include "win32/SkinControls.h"
#include "win32/TApplication.h"
#include "win32/UserLanguage.h"
#include "win32/WideText.h"

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t ClassName[] = L"QuorvelForm1";
constexpr int FirstControlId = 100;  // control ids: this plus the control's row in the design

constexpr DWORD WaitedCommand = 100;  // ms: a command that ends this soon is simply waited for
using FormCommands::ShowProgressAfter, FormCommands::WatchEvery;
constexpr UINT_PTR WatchTimer = 1;

int IdOf(std::string_view name) {
    for (std::size_t row = 0; row < FormDesign::Controls.size(); ++row)
        if (FormDesign::Controls[row].name == name) return FirstControlId + int(row);
    throw std::logic_error("no control of that name in the design");
}

// A control's window class and styles, by its kind in the design.
struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

ControlClass ClassOf(FormDesign::Kind kind) {
    switch (kind) {
        case FormDesign::Kind::Label:
            return {L"Static", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0};
        case FormDesign::Kind::GroupBox:
            return {L"Button", BS_GROUPBOX | WS_CLIPSIBLINGS, 0};  // never paints over its controls
        case FormDesign::Kind::Button:
            return {L"Button", BS_OWNERDRAW | WS_TABSTOP, 0};  // drawn by the skin
        case FormDesign::Kind::Edit:
            return {L"Edit", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case FormDesign::Kind::PasswordEdit:
            return {L"Edit", ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP | WS_BORDER, 0};
        case FormDesign::Kind::Memo:
            break;
    }
    throw std::logic_error("a memo is a TMemo");
}

// Read-only, a text box looks as before (the skin's colours), so what the edit control would paint
// again for it is left as it was: a box that holds a line of millions of characters takes the edit
// control seconds to paint, and the window would not answer meanwhile.
void SetReadOnlyUnpainted(HWND box, bool readOnly) {
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    const int before = GetUpdateRgn(box, pending, FALSE);
    SendMessageW(box, EM_SETREADONLY, readOnly, 0);
    ValidateRect(box, nullptr);
    if (before != NULLREGION && before != ERROR) InvalidateRgn(box, pending, TRUE);
    DeleteObject(pending);
}

COLORREF Colour(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

TForm1::TForm1() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;  // the caption's double click
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = Application->Instance();
    windowClass.hIcon = LoadIconW(Application->Instance(), MAKEINTRESOURCEW(1));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(Application->Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);

    faceBrush_ = CreateSolidBrush(Colour(SkinColours::Face));
    surfaceBrush_ = CreateSolidBrush(Colour(SkinColours::Surface));

    // A window of fixed size with a system menu, minimize and maximize boxes, whose caption the
    // skin draws (SkinCaption), so it has none of the platform's.
    CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, ClassName,
                    reinterpret_cast<const wchar_t*>(FormTexts::DesignCaption),
                    WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN, 0, 0, 0, 0,
                    nullptr, nullptr, Application->Instance(), this);
    if (!handle_) throw std::runtime_error("The main window can't be created");
    caption_.Attach(handle_);

    // Created in the tab order, the rest after: Windows' focus order is the order of creation. The
    // key caption goes just before the key box, where screen readers look for the box's name.
    for (std::string_view name : FormDesign::TabOrder) {
        if (name == "Edit1") CreateControl("Label1");
        CreateControl(name);
    }
    for (const FormDesign::Control& control : FormDesign::Controls)
        if (!control.hidden && !GetDlgItem(handle_, IdOf(control.name))) CreateControl(control.name);
    Edit_SoftVer = CreateControl("Edit_SoftVer");
    auto item = [this](std::string_view name) { return GetDlgItem(handle_, IdOf(name)); };
    GroupBox1 = item("GroupBox1");
    GroupBox2 = item("GroupBox2");
    GroupBox3 = item("GroupBox3");
    Button1 = item("Button1");
    Button2 = item("Button2");
    Button3 = item("Button3");
    Button4 = item("Button4");
    Label1 = item("Label1");
    Label9 = item("Label9");
    Edit1 = item("Edit1");

    const std::string_view version = QuorvelVersion::Text;  // ASCII
    SetWindowTextW(Edit_SoftVer, WideText::Of(std::u16string(version.begin(), version.end())));
    SendMessageW(Edit1, EM_SETLIMITTEXT, 0, 0);  // a key of any length
    // The mask character ●; a password box never gives its text to the clipboard (copy and cut do
    // nothing) nor to a screen reader.
    SendMessageW(Edit1, EM_SETPASSWORDCHAR, L'\u25CF', 0);
    for (HWND group : {GroupBox1, GroupBox2, GroupBox3}) SkinControls::SkinGroupBox(group);
    for (HWND box : {Edit1, Memo1->Handle(), Memo2->Handle()}) SkinControls::SkinBorder(box);

    std::vector<AccessibleObject::Part> captionButtons;
    captionButtons.reserve(SkinCaption::ButtonCount);
    for (int index = 0; index < SkinCaption::ButtonCount; ++index)
        captionButtons.push_back({[this, index] { return caption_.ButtonName(index); },
                                  ROLE_SYSTEM_PUSHBUTTON,
                                  [this, index] { return caption_.ButtonOnScreen(index); },
                                  [this, index] { caption_.PressButton(index); }});
    accessibility_ = std::make_unique<Accessibility>(
        std::initializer_list<Accessibility::Name>{{Edit1, FormDesign::Find("Label1").caption},
                                                   {Memo1->Handle(), FormDesign::Find("GroupBox3").caption},
                                                   {Memo2->Handle(), FormDesign::Find("GroupBox2").caption}},
        handle_, std::move(captionButtons), Label9, [this] { OnCommand(Label9); });

    SetUpFonts();
    Layout();
    FormCreate(handle_);
}

TForm1::~TForm1() {
    if (handle_) DestroyWindow(handle_);
    DestroyWindow(Edit_SoftVer);  // not the form's child
    for (HGDIOBJ object :
         {HGDIOBJ(windowFont_), HGDIOBJ(linkFont_), HGDIOBJ(faceBrush_), HGDIOBJ(surfaceBrush_)})
        if (object) DeleteObject(object);
    if (Form1 == this) Form1 = nullptr;
}

HWND TForm1::CreateControl(std::string_view name) {
    const FormDesign::Control& design = FormDesign::Find(name);
    const int id = IdOf(name);
    if (design.kind == FormDesign::Kind::Memo) {
        const bool content = name == "Memo1";
        (content ? Memo1 : Memo2) = std::make_unique<TMemo>(
            handle_, id, content ? FormTexts::ContentPrompt : FormTexts::ResultPrompt);
        return GetDlgItem(handle_, id);
    }
    const ControlClass kind = ClassOf(design.kind);
    // A hidden control holds its text out of the form's tree of windows, where a screen reader
    // would find it as an invisible object.
    const DWORD visible = design.hidden ? 0 : WS_VISIBLE;
    const std::u16string caption(design.caption);
    return CreateWindowExW(
        kind.exStyle, kind.className, WideText::Of(caption), WS_CHILD | visible | kind.style, 0, 0, 0, 0,
        design.hidden ? HWND_MESSAGE : handle_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        Application->Instance(), nullptr);
}

void TForm1::SetUpFonts() {
    const UINT dpi = GetDpiForWindow(handle_);
    auto font = [dpi](std::u16string_view face, int pixels, BYTE charSet) {
        const std::u16string name(face);
        return CreateFontW(-MulDiv(pixels, int(dpi), 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charSet,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                           WideText::Of(name));
    };
    for (HGDIOBJ old : {HGDIOBJ(windowFont_), HGDIOBJ(linkFont_)})
        if (old) DeleteObject(old);
    windowFont_ = font(FormDesign::WindowFont, FormDesign::WindowFontPixels, DEFAULT_CHARSET);
    linkFont_ = font(FormDesign::LinkFont, FormDesign::LinkFontPixels, DEFAULT_CHARSET);

    // Places and sizes hold for a window font 13 pixels high: scaled by the font's real height.
    HDC screen = GetDC(handle_);
    HGDIOBJ previous = SelectObject(screen, windowFont_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    scale_ = double(metrics.tmHeight) / FormDesign::DesignTextHeight;
    SelectObject(screen, previous);
    ReleaseDC(handle_, screen);
    caption_.SetScale(scale_);

    for (HWND control = GetWindow(handle_, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT))
        SendMessageW(control, WM_SETFONT, WPARAM(control == Label9 ? linkFont_ : windowFont_), FALSE);
}

RECT TForm1::ClientArea() const { return caption_.ClientArea(); }

void TForm1::Layout() {
    auto scaled = [this](int v) { return int(std::lround(v * scale_)); };
    // The window at the design's size while it isn't maximized: the form's client area plus the skin's frame.
    if (!IsZoomed(handle_) && !IsIconic(handle_)) {
        const SIZE outer =
            caption_.OuterSize({scaled(FormDesign::ClientWidth), scaled(FormDesign::ClientHeight)});
        SetWindowPos(handle_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const RECT area = ClientArea();
    const int width = area.right - area.left;

    HDWP moves = BeginDeferWindowPos(int(FormDesign::Controls.size()));
    for (const FormDesign::Control& design : FormDesign::Controls) {
        if (design.hidden) continue;  // never shown: no place on the form
        RECT parent = area;
        if (!design.parent.empty()) {
            GetWindowRect(GetDlgItem(handle_, IdOf(design.parent)), &parent);
            MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&parent), 2);
        }
        int left = parent.left + scaled(design.left), top = parent.top + scaled(design.top);
        int w = scaled(design.width), h = scaled(design.height);
        if (design.dock == FormDesign::Dock::Top) {
            left = area.left;
            w = width;
        } else if (design.dock == FormDesign::Dock::Fill) {
            left = parent.left + scaled(FormDesign::FillMargin);
            top = parent.top + scaled(FormDesign::FillCaption);
            w = parent.right - parent.left - 2 * scaled(FormDesign::FillMargin);
            h = parent.bottom - parent.top - scaled(FormDesign::FillCaption) - scaled(FormDesign::FillMargin);
        }
        HWND control = GetDlgItem(handle_, IdOf(design.name));
        if (control == Label9) {  // sized to its caption
            HDC dc = GetDC(control);
            HGDIOBJ previous = SelectObject(dc, linkFont_);
            SIZE text{};
            const std::u16string caption(design.caption);
            GetTextExtentPoint32W(dc, WideText::Of(caption), int(caption.size()), &text);
            SelectObject(dc, previous);
            ReleaseDC(control, dc);
            w = text.cx;
            h = text.cy;
        }
        moves = DeferWindowPos(moves, control, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        if (design.dock == FormDesign::Dock::Top) {  // its children are placed from it at once
            EndDeferWindowPos(moves);
            moves = BeginDeferWindowPos(int(FormDesign::Controls.size()));
        }
    }
    EndDeferWindowPos(moves);
    if (progress_) progress_->Place(commandBox_->Handle(), scale_);
    InvalidateRect(handle_, nullptr, TRUE);
}

void TForm1::Show() {
    RECT work{}, outer{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(handle_, &outer);
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    SetWindowPos(handle_, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(handle_, SW_SHOWNORMAL);
    UpdateWindow(handle_);
    SetFocus(Button1);  // the first stop of the focus order
}

LRESULT CALLBACK TForm1::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return form ? form->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (caption_.Handle(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_COMMAND:
            // Escape anywhere in the window (the dialog keys give it as IDCANCEL) and the cancel
            // button (of that id) stop a running command.
            if (LOWORD(wParam) == IDCANCEL) {
                if (command_) command_->Cancel();
                return 0;
            }
            if (lParam && (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == STN_CLICKED))
                OnCommand(reinterpret_cast<HWND>(lParam));
            return 0;  // IDOK (Enter) does nothing: no default button
        case WM_SETCURSOR:
            if (command_ && LOWORD(lParam) == HTCLIENT) {  // working in the background; clicks still go
                SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
                return TRUE;
            }
            if (reinterpret_cast<HWND>(wParam) == Label9) {  // a pointing hand over the link
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            HWND control = reinterpret_cast<HWND>(lParam);
            // A text box keeps its colours while it is read-only (a command runs).
            if (message == WM_CTLCOLOREDIT || control == Edit1 || control == Memo1->Handle() ||
                control == Memo2->Handle()) {
                SetBkColor(dc, Colour(SkinColours::Surface));
                SetTextColor(dc, Colour(SkinColours::Text));
                return reinterpret_cast<LRESULT>(surfaceBrush_);
            }
            SetBkColor(dc, Colour(SkinColours::Face));
            SetTextColor(dc, Colour(control == Label9 ? FormDesign::LinkColour
                                    : control == GroupBox1 || control == GroupBox2 || control == GroupBox3
                                        ? SkinColours::GroupCaption
                                        : SkinColours::Text));
            return reinterpret_cast<LRESULT>(faceBrush_);
        }
        case WM_DRAWITEM:
            SkinControls::DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_ERASEBKGND: {
            RECT all{};
            GetClientRect(handle_, &all);
            FillRect(reinterpret_cast<HDC>(wParam), &all, faceBrush_);
            return TRUE;
        }
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) Layout();
            break;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(handle_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            SetUpFonts();
            Layout();
            return 0;
        }
        case WM_CLOSE:
            DestroyWindow(handle_);
            return 0;
        case CommandRun::EndedMessage:
            EndCommand();
            return 0;
        case WM_TIMER:
            if (wParam == WatchTimer) WatchCommand();
            return 0;
        case WM_DESTROY:  // before the controls go
            // A running command is asked to stop and waited for; what it made goes with the window.
            progress_.reset();
            command_.reset();
            accessibility_.reset();
            handle_ = nullptr;
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void TForm1::OnCommand(HWND control) {
    Application->Run([&] {
        if (control == Button1)
            Button1Click(control);
        else if (control == Button2)
            Button2Click(control);
        else if (control == Button3)
            Button3Click(control);
        else if (control == Button4)
            Button4Click(control);
        else if (control == Label9)
            Label9Click(control);
    });
}

void TForm1::FormCreate(HWND) {
    SetWindowTextW(handle_, WideText::Of(FormCommands::Caption(WideText::OfWindow(handle_),
                                                               WideText::OfWindow(Edit_SoftVer))));
}

// A command as designed: the box that it writes gets its new text as one step that Ctrl+Z takes
// back; when the command refuses or is cancelled, both boxes keep their texts. A command that fails
// (out of memory) leaves the box empty, as the Qt window does, and Ctrl+Z brings its text back.
// What the command has to say comes last, in a message box over the window under the application
// title. The boxes are read here, on the window's thread; the work (the code page and the cipher)
// runs on a thread of its own, and EndCommand writes the box when it ends. A command that ends
// within a moment is simply waited for, so it looks as it always did; a longer one leaves the window
// answering, busy (SetBusy), with its progress after half a second. The copy of the key is wiped
// however the command ends.
template <class Command>
void TForm1::RunCommand(const TMemo& read, TMemo& written, FormMessages::Command which, Command&& command) {
    if (command_) return;  // one at a time: the cipher's work storage is module-wide
    const FormTexts::Language language = UserLanguage();
    const std::shared_ptr<std::u16string> key(new std::u16string(WideText::OfWindow(Edit1)),
                                              [](std::u16string* text) {
                                                  Wipe::String(*text);
                                                  delete text;
                                              });
    auto work = [&written, text = read.Text(), key, codePage = CodePage::Active(), language,
                 command = std::forward<Command>(command)](const FormCommands::Steps& steps) {
        auto outcome = command(text, *key, codePage, language, steps);
        return CommandRun::Finish([&written, outcome = std::move(outcome)]() mutable {
            if (outcome.written) written.SetText(outcome.text);
            return std::move(outcome.message);
        });
    };
    commandBox_ = &written;
    working_ = FormMessages::Working(language, which);
    cancel_ = FormMessages::Cancel(language);
    commandStarted_ = GetTickCount64();
    bool ended = false;
    {
        const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        command_ = std::make_unique<CommandRun>(handle_, std::move(work));
        ended = command_->WaitForEnd(WaitedCommand);
        SetCursor(previous);
    }
    if (ended) {
        EndCommand();
    } else {
        SetBusy(true);
        SetTimer(handle_, WatchTimer, UINT(WatchEvery), nullptr);
    }
}

void TForm1::WatchCommand() {
    if (!command_) return;
    try {
        if (!progress_ && GetTickCount64() - commandStarted_ >= ULONGLONG(ShowProgressAfter))
            progress_ = std::make_unique<CommandProgress>(handle_, commandBox_->Handle(), windowFont_, scale_,
                                                          working_, cancel_);
    } catch (...) {  // out of memory: the command goes on without its progress shown; Escape still stops it
        return;
    }
    if (progress_) progress_->SetDone(command_->Done());
}

// The command's end, on the window's thread: the written box gets what the work made, under the
// wait cursor (a big text takes the edit control a while), then the message, if any.
void TForm1::EndCommand() {
    if (!command_ || !command_->HasEnded()) return;  // a late word from a run already ended
    const std::unique_ptr<CommandRun> run = std::move(command_);
    if (busy_) SetBusy(false);
    Application->Run([&] {
        std::u16string message;
        {
            const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            CommandRun::Finish finish;
            try {
                finish = run->Result();
            } catch (...) {
                SetCursor(previous);
                commandBox_->SetText(std::u16string_view());
                throw;
            }
            message = finish();
            SetCursor(previous);
        }
        if (!message.empty())
            MessageBoxW(handle_, WideText::Of(message),
                        reinterpret_cast<const wchar_t*>(FormTexts::ApplicationTitle),
                        MB_OK | MB_ICONWARNING);
    });
}

// While a command runs: no other command can start, and the boxes it read or writes can't change.
// The focus, moved off a button that is disabled, comes back where it was, unless it went on
// somewhere else meanwhile.
void TForm1::SetBusy(bool busy) {
    busy_ = busy;
    const HWND focus = GetFocus();
    if (busy) {
        focusBefore_ = focus;
        if (focus == Button1 || focus == Button2) SetFocus(handle_);  // Escape still comes
    }
    for (HWND button : {Button1, Button2}) EnableWindow(button, !busy);
    for (HWND box : {Memo1->Handle(), Memo2->Handle(), Edit1}) SetReadOnlyUnpainted(box, busy);
    if (!busy) {
        KillTimer(handle_, WatchTimer);
        const bool focusLeft = !focus || focus == handle_ || (progress_ && progress_->Holds(focus));
        progress_.reset();
        if (focusLeft && focusBefore_) SetFocus(focusBefore_);
        focusBefore_ = nullptr;
    }
}

// Encrypt: the content box's text under the key, as hex text into the result box.
void TForm1::Button1Click(HWND) {
    RunCommand(*Memo1, *Memo2, FormMessages::Command::Encrypt, [](auto&&... arguments) {
        return FormCommands::Encrypt(std::forward<decltype(arguments)>(arguments)...);
    });
}

// Decrypt: the result box's hex text under the key, as text into the content box.
void TForm1::Button2Click(HWND) {
    RunCommand(*Memo2, *Memo1, FormMessages::Command::Decrypt, [](auto&&... arguments) {
        return FormCommands::Decrypt(std::forward<decltype(arguments)>(arguments)...);
    });
}

void TForm1::Button3Click(HWND) { SendMessageW(handle_, WM_CLOSE, 0, 0); }

void TForm1::Label9Click(HWND) { OpenWebPage(WebLinkSettings::SiteHost); }

void TForm1::Button4Click(HWND) { OpenWebPage(WebLinkSettings::UpdateHost); }

// The page's address goes to the shell, which opens it in the default browser; what it answers
// is not examined.
void TForm1::OpenWebPage(std::string_view host) {
    const std::u16string address = FormCommands::WebAddress(host, WideText::OfWindow(Edit_SoftVer));
    ShellExecuteW(handle_, nullptr, WideText::Of(address), nullptr, nullptr, SW_SHOWNORMAL);
}
