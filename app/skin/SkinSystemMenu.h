// SkinSystemMenu: the system menu of a window whose title bar the skin draws: Restore, Move, Size,
// Minimize, Maximize and Close, in the user's language, each enabled as the window's state allows,
// as the platform's own system menu does. Size stays disabled: the window's border is fixed.
// TSkinData draws it as the xcSystemMenu kind of control.
#pragma once

#include <QMenu>

class SkinSystemMenu : public QMenu {
    Q_OBJECT
public:
    explicit SkinSystemMenu(QWidget* window);

    QAction* restoreAction() const { return restore_; }
    QAction* moveAction() const { return move_; }
    QAction* sizeAction() const { return size_; }
    QAction* minimizeAction() const { return minimize_; }
    QAction* maximizeAction() const { return maximize_; }
    QAction* closeAction() const { return close_; }

    // Enables the items for the window's present state.
    void updateItems();

private:
    QWidget* window_;
    QAction* restore_;
    QAction* move_;
    QAction* size_;
    QAction* minimize_;
    QAction* maximize_;
    QAction* close_;
};
