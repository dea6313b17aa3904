// The start-up sequence of the program, after the application object exists: the application
// title, desktop entry and icon, the main window Form1 built from its design (FormCreate runs), then shown.
#pragma once

#include <memory>

#include "TApplication.h"
#include "Unit1.h"

// Returns the window, which the caller keeps until the event loop has ended.
std::unique_ptr<TForm1> StartUp(TApplication& application);
