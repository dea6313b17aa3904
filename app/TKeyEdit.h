// TKeyEdit — the key box: a masked one-line box of any length whose text never goes to the
// clipboard and lives in one wiped buffer of its own (SecretText).
//
// The line edit underneath holds only as many NUL characters as the key has, which it shows as
// mask characters; every edit it makes (typing, pasting, dropping, setText) is taken out of it at
// once: the new characters move into the key and its buffer is wiped. So no copy of the key is
// left in the line edit's buffers, and clearing or changing the key wipes what it was.
// A pasted text of several lines gives its first line, as a one-line box on Windows does; a NUL
// in it is refused (the box keeps its key, the user is told). An edit that names its place (one
// made through the accessibility interface) goes through ReplaceKey, under the same rules.
#pragma once

#include <QLineEdit>
#include <string_view>

#include "SecretText.h"

class TKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TKeyEdit(QWidget* parent = nullptr);

    // The key as typed, valid until the box's next change.
    std::u16string_view Key() const { return key_.View(); }

    // Puts `with` in place of `count` characters of the key from `at`, a range inside the key,
    // as pasting it there would; the cursor goes after it.
    void ReplaceKey(qsizetype at, qsizetype count, QStringView with);

private:
    struct EditPlace {
        qsizetype start = 0;   // of the selection, or the cursor
        qsizetype length = 0;  // of the selection
    };
    void NoteEditPlace();
    void TakeEdit(const QString& shown);
    bool PutInKey(qsizetype at, qsizetype count, QStringView with);
    void RefuseNul();
    void ShowKeyLength(qsizetype cursor);

    SecretText key_;
    bool showing_ = false;  // the box's own setText, not an edit
    EditPlace editPlace_;   // where the next edit happens
};
