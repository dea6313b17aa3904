// TSkinData: the application's skin, set up like a form component.
//
// How it works: the skin is a Qt style sheet (skin.qss, compiled in as :/quorvel/skin.qss).
// Active=true installs it as the application style sheet, so every window, message box and
// context menu is drawn with it, including widgets created later; Active=false removes it.
// Every rule of the sheet is keyed on the dynamic property "quorvelSkin", which this component
// keeps on each widget through an application-wide event filter:
//   "window"  a top-level window or dialog: gets the skin's background,
//   "control" a skinned control,
//   "none"    left to the platform's look: its kind is not in SkinControls, or its "tag"
//             property equals DisableTag.
// When the value of a widget changes after it was polished, the widget is re-polished so that
// the style sheet reads the new value. The sheet gives every colour that a skinned window shows
// (labels' text, tool tips, selections and disabled text included), whatever the platform's theme;
// a control's own style sheet goes above it. What no rule draws (disabled icons, carets, shades)
// reads the application palette, which the sheet's colours make (SkinPalette) while Active is
// true; a widget marked "none" keeps the platform's palette. The sheet sets no fonts at all.
//
// The window that owns the component (its parent's window) also gets the skin's frame: title
// bar, caption buttons and system menu (SkinFrame) instead of the platform's, while Active is
// true; the window itself stays the client area, with its own size and places.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;
class SkinFrame;

class TSkinData : public QObject {
    Q_OBJECT
public:
    enum SkinFormType {
        sfMainform,  // the main window's skin: skins every window of the application
    };
    Q_ENUM(SkinFormType)

    // The kinds of control the skin draws; a kind left out of SkinControls keeps the platform look.
    enum SkinControl {
        xcMainMenu = 1 << 0,
        xcPopupMenu = 1 << 1,
        xcToolbar = 1 << 2,
        xcControlbar = 1 << 3,
        xcCombo = 1 << 4,
        xcCheckBox = 1 << 5,
        xcRadioButton = 1 << 6,
        xcProgress = 1 << 7,
        xcScrollbar = 1 << 8,
        xcEdit = 1 << 9,
        xcButton = 1 << 10,
        xcBitBtn = 1 << 11,
        xcSpeedButton = 1 << 12,
        xcSpin = 1 << 13,
        xcPanel = 1 << 14,
        xcGroupBox = 1 << 15,
        xcStatusBar = 1 << 16,
        xcTab = 1 << 17,
        xcTrackBar = 1 << 18,
        xcSystemMenu = 1 << 19,
    };
    Q_DECLARE_FLAGS(SkinControlSet, SkinControl)
    Q_FLAG(SkinControlSet)
    static constexpr int AllSkinControls = (1 << 20) - 1;

    // Title bar options: preview windows and tool bars skinned too, hints on the caption buttons.
    // The program has no preview windows or tool bars, so only xoCaptionButtonHint changes anything.
    enum SkinOption {
        xoPreview = 1 << 0,
        xoToolbarBK = 1 << 1,
        xoCaptionButtonHint = 1 << 2,
    };
    Q_DECLARE_FLAGS(SkinOptionSet, SkinOption)
    Q_FLAG(SkinOptionSet)

    Q_PROPERTY(bool Active READ isActive WRITE setActive)
    Q_PROPERTY(SkinControlSet SkinControls READ skinControls WRITE setSkinControls)
    Q_PROPERTY(int DisableTag READ disableTag WRITE setDisableTag)
    Q_PROPERTY(QByteArray SkinStream READ skinStream WRITE setSkinStream)
    Q_PROPERTY(SkinFormType SkinFormtype READ skinFormtype WRITE setSkinFormtype)
    Q_PROPERTY(SkinOptionSet Options READ options WRITE setOptions)
    Q_PROPERTY(QString SkinFile READ skinFile WRITE setSkinFile)

    // Needs the QApplication to exist.
    explicit TSkinData(QObject* parent = nullptr);
    ~TSkinData() override;

    // --- Settings that decide what is drawn ---

    bool isActive() const { return active_; }
    void setActive(bool active);

    SkinControlSet skinControls() const { return controls_; }
    void setSkinControls(SkinControlSet controls);

    int disableTag() const { return disableTag_; }
    void setDisableTag(int tag);

    // The skin itself: a Qt style sheet in UTF-8, by default the compiled-in one.
    QByteArray skinStream() const { return skinStream_; }
    void setSkinStream(const QByteArray& skin);

    SkinOptionSet options() const { return options_; }
    void setOptions(SkinOptionSet options);

    // --- Settings kept as they are set, with no effect here ---

    // There is one kind of form, the main window's, which skins every window of the application.
    SkinFormType skinFormtype() const { return formType_; }
    void setSkinFormtype(SkinFormType formType) { formType_ = formType; }

    // The program draws with its compiled-in skin (SkinStream) and never reads a skin from a file.
    QString skinFile() const { return skinFile_; }
    void setSkinFile(const QString& path) { skinFile_ = path; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MarkAllWidgets();
    void MarkWidget(QWidget* widget);
    const char* SkinRoleOf(const QWidget* widget) const;
    void ApplyStyleSheet();
    void ApplyPalette(const QString& sheet);
    void KeepPlatformPalette(QWidget* widget);
    void ApplyFrame();

    QPointer<SkinFrame> frame_;                // the owner window's frame, while the skin is active
    std::optional<QPalette> platformPalette_;  // the application's before the skin's, while the skin's is

    bool active_ = false;
    SkinFormType formType_ = sfMainform;
    SkinControlSet controls_ = SkinControlSet::fromInt(AllSkinControls);
    int disableTag_ = 99;
    SkinOptionSet options_ = SkinOptionSet(xoPreview | xoToolbarBK | xoCaptionButtonHint);
    QString skinFile_;
    QByteArray skinStream_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TSkinData::SkinControlSet)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSkinData::SkinOptionSet)
