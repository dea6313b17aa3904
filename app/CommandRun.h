// CommandRun — an encrypt or decrypt command, or a big paste, copy or cut, running on a thread of
// its own (FormCommands::CommandThread), so that the window goes on answering (repaints, the window
// manager, the accessibility bus) while it works through a big text. The window keeps to the
// widgets: it reads the boxes before the run and writes the result after it, on its own thread; the
// run's work touches no widget.
//
// A run that lasts longer than half a second shows its progress over the box that it will write: a
// bar and a cancel button. The cancel button and Escape ask the work to stop; it stops between two
// pieces of the text. Only one command may run at a time: the cipher's work storage is module-wide.
#pragma once

#include <QFrame>
#include <QTimer>
#include <memory>

#include "form/CommandThread.h"

class QProgressBar;
class QPushButton;
class QShortcut;

// The progress shown over the written box: a bar and a cancel button.
class CommandProgress : public QFrame {
    Q_OBJECT
public:
    // Over `box`, in its parent; `working` names the bar ("Encrypting…"), `cancel` is the button's caption.
    CommandProgress(QWidget* box, const QString& working, const QString& cancel);
    void SetDone(double share);  // 0 to 1
    QPushButton* CancelButton() const { return cancel_; }

private:
    QProgressBar* bar_;
    QPushButton* cancel_;
};

class CommandRun : public QObject {
    Q_OBJECT
public:
    // The work, on the run's thread: the command, then what to do with its outcome on the window's
    // thread once it has ended.
    using Work = FormCommands::CommandThread::Work;

    // Starts `work` at once. `box` is the box that the command writes, over which progress shows.
    CommandRun(QWidget* box, const QString& working, const QString& cancel, Work work);
    // Asks the work to stop and waits for it.
    ~CommandRun() override;
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    // Waits for the work to end, however long it takes.
    void WaitForEnd() { thread_.WaitForEnd(); }
    // Asks the work to stop (Escape, the cancel button, closing the window).
    void Cancel() { thread_.Cancel(); }
    bool HasEnded() const { return thread_.HasEnded(); }
    // Once ended: what to do with the outcome on the window's thread (write the box, give the message
    // to show); rethrows what the work threw (running out of memory, as a rule).
    FormCommands::CommandThread::Finish Result();

signals:
    // The work has ended: emitted once, on the window's thread, soon after.
    void Ended();

private:
    void Watch();

    QWidget* box_;
    QString working_, cancel_;
    QTimer watch_;     // looks at the work's progress and end
    int watched_ = 0;  // times the watch looked
    std::unique_ptr<CommandProgress> progress_;
    std::unique_ptr<QShortcut> escape_;
    FormCommands::CommandThread thread_;  // last: stopped and joined before the rest is gone
};
