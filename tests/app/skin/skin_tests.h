// The skin tests, run by main.cpp in a QApplication with the Fusion look.
#pragma once

int runSkinDataTests(int argc, char** argv);
int runFrameTests(int argc, char** argv);
