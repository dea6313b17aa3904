// The table of code pages: the names --code-page takes, and the facts the conversions rely on.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "codepage/CodePage.h"
#include "codepage/CodePageTable.h"

namespace {

TEST(PageTable, KnowsNumbersAndNamesInAnyCase) {
    const std::pair<std::string_view, unsigned> known[] = {
        {"936", 936},           {"CP936", 936},         {"cp936", 936},   {"GBK", 936},     {"gb2312", 936},
        {"1252", 1252},         {"windows-1252", 1252}, {"CP1252", 1252}, {"65001", 65001}, {"UTF-8", 65001},
        {"utf8", 65001},        {"Shift_JIS", 932},     {"big5", 950},    {"EUC-KR", 949},  {"874", 874},
        {"windows-1258", 1258}, {"cp1250", 1250},
    };
    for (const auto& [name, number] : known) EXPECT_EQ(CodePage::ByName(name), number) << name;
    // The lookup has to match the whole name: "936x" begins with a known number and "cp" is a bare
    // prefix, yet neither may find a page.
    for (const std::string_view unknown : {"", "437", "cp", "latin1", "utf-16", "936x", "-936", "CP65002"})
        EXPECT_FALSE(CodePage::ByName(unknown)) << unknown;
}

TEST(PageTable, EveryPageConvertsAndEveryLeadByteIsNonAscii) {
    for (const CodePage::PageFacts& page : CodePage::AllPages()) {
        SCOPED_TRACE(testing::Message() << "code page " << page.number);
        // Looking up the number of each row in decimal covers rows that the list of known names
        // above leaves out.
        EXPECT_EQ(CodePage::ByName(std::to_string(page.number)), page.number);
        EXPECT_EQ(CodePage::FromAnsi("A", page.number), u"A");
        // A lead byte below 0x80 would take the byte after it along, so plain ASCII would no
        // longer read as itself.
        for (unsigned byte = 0; byte < 0x80; ++byte)
            EXPECT_FALSE(CodePage::IsLeadByte(page, static_cast<unsigned char>(byte))) << byte;
        // One hit among the three probes marks a double-byte page. UTF-8 must miss them all,
        // although 0xE0 starts a sequence there, because its kind is Unicode.
        const bool hasLeadBytes = CodePage::IsLeadByte(page, 0x81) || CodePage::IsLeadByte(page, 0xE0) ||
                                  CodePage::IsLeadByte(page, 0xFE);
        EXPECT_EQ(hasLeadBytes, CodePage::KindOf(page) == CodePage::Kind::DoubleByte);
    }
    EXPECT_THROW(CodePage::PageOf(437), std::invalid_argument);
}

// The measured data belongs to its row: the same number, lead bytes exactly on the double-byte pages,
// and only UTF-8 converted by code.
TEST(PageTable, MeasuredDataMatchesItsRow) {
    for (const CodePage::PageFacts& page : CodePage::AllPages()) {
        SCOPED_TRACE(testing::Message() << "code page " << page.number);
        // Fatal on a mismatch, since the checks below dereference the pointer; the skip that
        // follows then passes over Unicode pages only.
        ASSERT_EQ(page.measured == nullptr, CodePage::KindOf(page) == CodePage::Kind::Unicode);
        if (page.measured == nullptr) continue;
        EXPECT_EQ(page.measured->number, page.number);
        EXPECT_EQ(page.measured->leadBytes.empty(), CodePage::KindOf(page) == CodePage::Kind::SingleByte);
        // Units must rise strictly, so a repeated unit fails too; lists of zero or one entry pass
        // without a comparison.
        for (std::size_t i = 1; i < page.measured->writtenOtherwise.size(); ++i)
            EXPECT_LT(page.measured->writtenOtherwise[i - 1].unit, page.measured->writtenOtherwise[i].unit);
    }
}

}  // namespace
