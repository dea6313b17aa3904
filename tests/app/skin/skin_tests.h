// The skin tests, run by main.cpp in a QApplication with the Fusion look.
#pragma once

int RunSkinDataTests(int argc, char** argv);
int RunFrameTests(int argc, char** argv);
