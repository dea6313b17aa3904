// The benchmarks' big text: 16 MiB (as code page 936 bytes) of lines of GB2312 Chinese characters and
// ASCII words, with CR LF line breaks, made once.
#pragma once

#include <random>
#include <string>

#include "codepage/CodePage.h"

constexpr std::size_t TextBytes = 16 << 20;

inline const std::u16string& MixedText() {
    static const std::u16string text = [] {
        std::mt19937 random(936);
        std::string bytes;
        while (bytes.size() < TextBytes) {
            for (int word = 0; word < 8; ++word) {
                if (random() % 2 == 0) {
                    for (int k = 0; k < 4; ++k) {
                        bytes += static_cast<char>(0xB0 + random() % 0x28);  // GB2312 levels 1 and 2
                        bytes += static_cast<char>(0xA1 + random() % 0x5E);
                    }
                } else {
                    bytes += "word";
                    bytes += static_cast<char>('0' + random() % 10);
                }
                bytes += ' ';
            }
            bytes += "\r\n";
        }
        return CodePage::FromAnsi(bytes, 936);
    }();
    return text;
}
