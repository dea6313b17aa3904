// SkinFrame: the frame that the skin draws around a window instead of the platform's: a
// frameless top-level window holding the skinned title bar (SkinTitleBar) above the window it
// frames, its client, and its system menu (SkinSystemMenu). The client keeps its own size and
// places; the frame only adds the border and the title bar around it.
//
// Moving goes through the platform (SkinWindowMove: the window manager's own move on X11,
// QWindow::startSystemMove elsewhere), so that window managers keep snapping and their own moves; where the
// platform can't move a frameless window, the client gets its platform frame back. Closing the frame closes
// the client first, and closing the client closes the frame, so either way ends the program as closing a
// window with a platform frame does. The frame lives as long as it holds its client: it deletes itself when
// the client is destroyed, and gives the client back (Release) when the skin is turned off.
//
// A client with a fixed border (Qt::MSWindowsFixedSizeDialogHint, as on Windows) keeps its size
// while the frame is neither maximized nor full screen: the frame's maximum size is then its
// minimum, so the window manager's own resize gestures (openbox's Alt+right-drag) can't change it.
// Window managers also refuse to maximize a window of fixed size, so the frame's maximize (its
// button, a double click on the title bar, the system menu) lifts the maximum first, and restoring
// sets it again. Maximizing that the window manager starts on its own is refused while the size is
// held: the fixed border comes first. A maximized window that the window manager restores by a
// resize gesture comes back at its own size.
#pragma once

#include <QWidget>

class SkinSystemMenu;
class SkinTitleBar;

class SkinFrame : public QWidget {
    Q_OBJECT
public:
    // Takes the top-level window client into a new frame; shows the frame if the client is shown.
    explicit SkinFrame(QWidget* client);

    static SkinFrame* Of(const QWidget* client);  // the frame holding client, or null

    QWidget* client() const { return client_; }
    SkinTitleBar* titleBar() const { return titleBar_; }
    SkinSystemMenu* systemMenu() const { return systemMenu_; }

    void setHintsShown(bool shown);  // the caption buttons' hints
    void showSystemMenu(QPoint globalPos);
    void maximizeOrRestore();
    void maximize();
    void restore();

    // Gives the client back as a top-level window with its platform frame, in the frame's place
    // and state, and deletes the frame later.
    void Release();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StartMove(QPoint from);
    void MoveFromMenu();
    QRect Inside() const;  // the frame less its border: the title bar, then the client
    void HoldSizeIfFixed();
    void SyncPlace();

    QWidget* client_;
    Qt::WindowFlags clientFlags_;  // the client's own, given back by Release
    SkinTitleBar* titleBar_;
    SkinSystemMenu* systemMenu_;
    bool frameClosing_ = false;     // the frame is closing and has asked its client to close first
    bool clientCloseSeen_ = false;  // the client was sent a close event; its hide then ends the frame
    bool releasing_ = false;
    bool restoring_ = false;  // restore asked for; the window manager has yet to give the size back
};
