// SkinTitleBar: the title bar that the skin draws on a window: the window's icon, then its
// caption, then the caption buttons (minimize, maximize or restore, close), on a band of the
// skin's colour (skin.qss sets the colour properties). It tells which part lies under a point and
// turns the mouse into requests for its window's frame: dragging the caption moves the window, a
// double click maximizes or restores it, a click on the icon or a right click opens the system menu.
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

class SkinCaptionButton;

class SkinTitleBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor activeColor MEMBER activeColor_)
    Q_PROPERTY(QColor inactiveColor MEMBER inactiveColor_)
    Q_PROPERTY(QColor textColor MEMBER textColor_)
public:
    enum Part { Nowhere, Icon, Caption, MinimizeButton, MaximizeButton, CloseButton };
    Q_ENUM(Part)

    explicit SkinTitleBar(QWidget* parent);

    Part partAt(QPoint pos) const;  // pos in the title bar's coordinates
    QRect iconRect() const;
    QPoint menuPlace() const;  // where the system menu drops: the band's lower edge, under the icon
    SkinCaptionButton* minimizeButton() const { return minimize_; }
    SkinCaptionButton* maximizeButton() const { return maximize_; }
    SkinCaptionButton* closeButton() const { return close_; }

    // The band's colour: the active colour while the window is the active one.
    QColor bandColor() const;

    // The maximize button shows restore while the window is maximized.
    void setMaximized(bool maximized);

    QSize sizeHint() const override;

signals:
    void moveRequested(QPoint from);  // from: the pointer's place on the screen where the move began
    void maximizeOrRestoreRequested();
    void systemMenuRequested(QPoint globalPos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int Margin() const;
    QPoint MenuOffset() const;  // menuPlace in the title bar's coordinates

    SkinCaptionButton* minimize_;
    SkinCaptionButton* maximize_;
    SkinCaptionButton* close_;
    bool dragArmed_ = false;  // the left button went down on the caption and has not moved far yet
    QPoint pressPos_;
    QColor activeColor_{Qt::darkBlue};
    QColor inactiveColor_{Qt::gray};
    QColor textColor_{Qt::white};
};
