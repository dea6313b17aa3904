/*
 * Builds the menu once, then enables its items from the window's state each time it is about to
 * show, so state changes in between need no tracking.
 */
#include "SkinSystemMenu.h"

#include "SkinTexts.h"

SkinSystemMenu::SkinSystemMenu(QWidget* window)
    : QMenu(window),
      window_(window),
      restore_(addAction(SkinTexts::Of(SkinTexts::RestoreItem))),
      move_(addAction(SkinTexts::Of(SkinTexts::MoveItem))),
      size_(addAction(SkinTexts::Of(SkinTexts::SizeItem))),
      minimize_(addAction(SkinTexts::Of(SkinTexts::MinimizeItem))),
      maximize_(addAction(SkinTexts::Of(SkinTexts::MaximizeItem))),
      close_(nullptr) {
    addSeparator();
    close_ = addAction(SkinTexts::Of(SkinTexts::CloseItem));
    setDefaultAction(close_);  // in bold, as the platform marks it
    size_->setEnabled(false);
    connect(this, &QMenu::aboutToShow, this, &SkinSystemMenu::updateItems);
}

void SkinSystemMenu::updateItems() {
    const bool maximized = window_->isMaximized(), minimized = window_->isMinimized();
    // A window minimized while maximized counts as both, leaving Restore and Close enabled.
    restore_->setEnabled(maximized || minimized);
    move_->setEnabled(!maximized && !minimized);
    minimize_->setEnabled(!minimized);
    maximize_->setEnabled(!maximized);
}
