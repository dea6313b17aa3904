// The main program: the application object, the start-up sequence, then the event loop until
// the main window is closed.
#include "CoreDumps.h"
#include "StartUp.h"

int main(int argc, char** argv) {
    CoreDumps::Forbid();  // before the first key or text is in memory
    TApplication Application(argc, argv);
    const std::unique_ptr<TForm1> window = StartUp(Application);
    return Application.exec();
}
