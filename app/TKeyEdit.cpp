#include "TKeyEdit.h"

#include <QMessageBox>
#include <limits>

#include "TApplication.h"
#include "form/FormMessages.h"

namespace {

constexpr QChar Hidden = QChar(0);  // what the line edit holds for each character of the key

// Overwrites the characters of the line edit's own buffer, which `text` shares.
void WipeShared(const QString& text) {
    if (!text.data_ptr().isMutable()) return;  // static text: not on the heap
    Wipe::Bytes(const_cast<QChar*>(text.constData()), text.size() * sizeof(QChar));
}

// The first line of a pasted text: up to its first CR or LF.
QStringView FirstLine(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' || text[i] == u'\n') return text.first(i);
    return text;
}

}  // namespace

TKeyEdit::TKeyEdit(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setMaxLength(std::numeric_limits<int>::max());  // a key of any length, not Qt's 32 767
    // An edit that can't be taken (out of memory) is shown in the error box; the line edit's copy of
    // it is wiped all the same, and it shows the key as it was.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& shown) {
        TApplication::Run([&] {
            try {
                TakeEdit(shown);
            } catch (...) {
                WipeShared(shown);
                ShowKeyLength(std::min(qsizetype(cursorPosition()), qsizetype(key_.Size())));
                throw;
            }
        });
    });
    // Where the next edit will happen: Qt tells of a moved cursor or selection after the edit that
    // moved it, so at textChanged these still give the place before the edit.
    connect(this, &QLineEdit::selectionChanged, this, &TKeyEdit::NoteEditPlace);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TKeyEdit::NoteEditPlace);
}

void TKeyEdit::NoteEditPlace() {
    editPlace_ =
        hasSelectedText() ? EditPlace{selectionStart(), selectionLength()} : EditPlace{cursorPosition(), 0};
}

// The line edit held NULs only; `shown` is what it holds after an edit. An edit that inserts
// (typing, pasting, dropping) puts its text in place of the selection, or at the cursor, where they
// stood before it; everything else in the line edit is still NUL. An edit that only removes
// characters leaves the cursor where they were. A NUL in the inserted text, even at its ends,
// refuses the edit.
void TKeyEdit::TakeEdit(const QString& shown) {
    if (showing_) return;
    const qsizetype keySize = qsizetype(key_.Size());
    const qsizetype insertedSize = shown.size() - (keySize - editPlace_.length);
    const bool inserts = insertedSize >= 0;
    const qsizetype at = inserts ? editPlace_.start : cursorPosition();
    const qsizetype replaced = inserts ? editPlace_.length : keySize - shown.size();
    const qsizetype end = at + std::max(insertedSize, qsizetype(0));  // of the inserted text in `shown`
    const auto hidden = [](QStringView text) { return text.count(Hidden) == text.size(); };
    const bool inPlace = at >= 0 && at + replaced <= keySize && hidden(QStringView(shown).first(at)) &&
                         hidden(QStringView(shown).sliced(end));
    const QStringView inserted =
        inPlace && inserts ? QStringView(shown).sliced(at, insertedSize) : QStringView();
    const qsizetype keptSize = FirstLine(inserted).size();  // before `shown` is wiped
    const bool taken = inPlace && PutInKey(at, replaced, inserted);
    WipeShared(shown);
    ShowKeyLength(taken ? at + keptSize : std::min(at, keySize));
    if (!taken) RefuseNul();
}

void TKeyEdit::ReplaceKey(qsizetype at, qsizetype count, QStringView with) {
    TApplication::Run([&] {
        const bool taken = PutInKey(at, count, with);
        ShowKeyLength(taken ? at + FirstLine(with).size() : at);
        if (!taken) RefuseNul();
    });
}

// Puts the first line of `with` in place of `count` characters of the key from `at`; a text with a
// NUL is refused (false), the key kept.
bool TKeyEdit::PutInKey(qsizetype at, qsizetype count, QStringView with) {
    if (with.contains(Hidden)) return false;
    const QStringView kept = FirstLine(with);
    key_.Replace(at, count, {reinterpret_cast<const char16_t*>(kept.utf16()), std::size_t(kept.size())});
    return true;
}

void TKeyEdit::RefuseNul() {
    QMessageBox::warning(window(), QString::fromUtf16(FormTexts::ApplicationTitle),
                         TApplication::Say(FormMessages::KeyNulRefused));
}

// The line edit holds a NUL for each character of the key, the cursor where the edit left it.
void TKeyEdit::ShowKeyLength(qsizetype cursor) {
    showing_ = true;
    setText(QString(qsizetype(key_.Size()), Hidden));
    setCursorPosition(int(cursor));
    showing_ = false;
}
