// The skin test suites, run one after another by main.cpp in one QApplication.
#pragma once

int runSkinDataTests(int argc, char** argv);
int runIconTests(int argc, char** argv);
