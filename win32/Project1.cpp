// The main program: the application object with its title, the main window Form1, then the
// message loop until the main window is closed; the program then exits with code 0.
#include "form/FormTexts.h"
#include "win32/TApplication.h"
#include "win32/Unit1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    TApplication application(instance);
    Application = &application;
    application.SetTitle(FormTexts::ApplicationTitle);
    int exitCode = 0;
    application.Run([&] {
        TForm1 window;
        Form1 = &window;
        window.Show();
        exitCode = application.RunMessageLoop(window.Handle());
    });
    return exitCode;
}
