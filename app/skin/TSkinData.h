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
// the style sheet reads the new value. Labels and plain containers match no rule, so they keep
// their own fonts and colours; the sheet sets no fonts at all.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;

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
    static constexpr int kAllSkinControls = (1 << 20) - 1;

    // Title bar options of skin engines that draw their own title bar. The title bar here stays
    // the platform's own, so these are kept as settings only and change nothing.
    enum SkinOption {
        xoPreview = 1 << 0,
        xoToolbarBK = 1 << 1,
        xoCaptionButtonHint = 1 << 2,
    };
    Q_DECLARE_FLAGS(SkinOptionSet, SkinOption)
    Q_FLAG(SkinOptionSet)

    Q_PROPERTY(bool Active READ isActive WRITE setActive)
    Q_PROPERTY(SkinFormType SkinFormtype READ skinFormtype WRITE setSkinFormtype)
    Q_PROPERTY(SkinControlSet SkinControls READ skinControls WRITE setSkinControls)
    Q_PROPERTY(int DisableTag READ disableTag WRITE setDisableTag)
    Q_PROPERTY(SkinOptionSet Options READ options WRITE setOptions)
    Q_PROPERTY(QString SkinFile READ skinFile WRITE setSkinFile)
    Q_PROPERTY(QByteArray SkinStream READ skinStream WRITE setSkinStream)

    // Needs the QApplication to exist.
    explicit TSkinData(QObject* parent = nullptr);
    ~TSkinData() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);

    SkinFormType skinFormtype() const { return m_formType; }
    void setSkinFormtype(SkinFormType formType) { m_formType = formType; }

    SkinControlSet skinControls() const { return m_controls; }
    void setSkinControls(SkinControlSet controls);

    int disableTag() const { return m_disableTag; }
    void setDisableTag(int tag);

    SkinOptionSet options() const { return m_options; }
    void setOptions(SkinOptionSet options) { m_options = options; }

    // Kept as a setting only: the program draws with its compiled-in skin (SkinStream) and never
    // reads a skin from a file, so a path here changes nothing.
    QString skinFile() const { return m_skinFile; }
    void setSkinFile(const QString& path) { m_skinFile = path; }

    // The skin itself: a Qt style sheet in UTF-8, by default the compiled-in one.
    QByteArray skinStream() const { return m_skinStream; }
    void setSkinStream(const QByteArray& skin);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markAllWidgets();
    void markWidget(QWidget* widget);
    const char* skinRoleOf(const QWidget* widget) const;
    void applyStyleSheet();

    bool m_active = false;
    SkinFormType m_formType = sfMainform;
    SkinControlSet m_controls = SkinControlSet::fromInt(kAllSkinControls);
    int m_disableTag = 99;
    SkinOptionSet m_options = SkinOptionSet(xoPreview | xoToolbarBK | xoCaptionButtonHint);
    QString m_skinFile;
    QByteArray m_skinStream;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TSkinData::SkinControlSet)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSkinData::SkinOptionSet)
