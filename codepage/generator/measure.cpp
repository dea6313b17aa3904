// Asks Windows how it converts each code page, exactly as the window calls the conversions: no flags
// and no default character of ours. Runs on Windows or under Wine; measures the pages named on its
// command line (regenerate.sh names those of the page table) and writes one text file per page into
// the folder given first, for make-tables.py:
//
//   cp <number> <default byte(s)> <default UTF-16 unit>   what GetCPInfoEx reports
//   lead <first> <last>                                  a lead-byte range, one line each
//   b <byte> <units...>                                  what one byte on its own reads as
//   p <lead><trail> <units...>                           what a lead byte and any second byte read as
//   e <unit> <bytes...>                                  what one UTF-16 unit on its own is written as
//
// All numbers are hex.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<unsigned> Read(unsigned codePage, const char* bytes, int length) {
    wchar_t units[8];
    const int count = MultiByteToWideChar(codePage, 0, bytes, length, units, 8);
    return std::vector<unsigned>(units, units + count);
}

std::vector<unsigned> Write(unsigned codePage, wchar_t unit) {
    char bytes[8];
    const int count = WideCharToMultiByte(codePage, 0, &unit, 1, bytes, 8, nullptr, nullptr);
    std::vector<unsigned> values;
    for (int i = 0; i < count; ++i) values.push_back(static_cast<unsigned char>(bytes[i]));
    return values;
}

void Line(FILE* out, const char* kind, unsigned key, int keyDigits, const std::vector<unsigned>& values) {
    std::fprintf(out, "%s %0*X", kind, keyDigits, key);
    for (const unsigned value : values) std::fprintf(out, " %X", value);
    std::fputc('\n', out);
}

bool Measure(unsigned codePage, const std::string& folder) {
    CPINFOEXW info;
    if (!GetCPInfoExW(codePage, 0, &info)) {
        std::fprintf(stderr, "measure: code page %u is not installed\n", codePage);
        return false;
    }
    const std::string path = folder + "/cp" + std::to_string(codePage) + ".txt";
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        std::fprintf(stderr, "measure: can't write %s\n", path.c_str());
        return false;
    }
    const unsigned defaultByte = info.DefaultChar[0] | info.DefaultChar[1] << 8;
    std::fprintf(out, "cp %u %X %X\n", codePage, defaultByte, static_cast<unsigned>(info.UnicodeDefaultChar));
    std::vector<bool> isLead(256);
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
        std::fprintf(out, "lead %X %X\n", info.LeadByte[i], info.LeadByte[i + 1]);
        for (unsigned b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) isLead[b] = true;
    }
    for (unsigned b = 0; b < 256; ++b) {
        const char one = static_cast<char>(b);
        Line(out, "b", b, 2, Read(codePage, &one, 1));
    }
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (!isLead[lead]) continue;
        for (unsigned trail = 0; trail < 256; ++trail) {
            const char two[] = {static_cast<char>(lead), static_cast<char>(trail)};
            Line(out, "p", lead << 8 | trail, 4, Read(codePage, two, 2));
        }
    }
    for (unsigned unit = 0; unit < 0x10000; ++unit)
        Line(out, "e", unit, 4, Write(codePage, static_cast<wchar_t>(unit)));
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure FOLDER CODE-PAGE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i)
        if (!Measure(static_cast<unsigned>(std::stoul(argv[i])), argv[1])) return 1;
    return 0;
}
