// The number of every code page in the table, for the tests that run once per page.
#pragma once

#include <vector>

#include "codepage/CodePageTable.h"

inline std::vector<unsigned> AllPageNumbers() {
    std::vector<unsigned> numbers;
    for (const CodePage::PageFacts& page : CodePage::AllPages()) numbers.push_back(page.number);
    return numbers;
}
