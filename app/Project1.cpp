// The main program: the application object, the start-up sequence, then the event loop until
// the main window is closed.
#include "StartUp.h"

int main(int argc, char** argv) {
    TApplication Application(argc, argv);
    const std::unique_ptr<TForm1> window = StartUp(Application);
    return Application.exec();
}
