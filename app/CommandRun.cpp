/*
 * Runs a command's work on its own thread while a timer on the window's thread polls it. Each tick
 * either reports the end, once, or moves the progress bar, which is made only when the run proves
 * long. The owner then takes the outcome through Result, which also clears the progress away.
 */
#include "CommandRun.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

namespace {

using FormCommands::BarSteps, FormCommands::ShowProgressAfter, FormCommands::WatchEvery;
constexpr int ProgressHeight = 70, ProgressWidth = 300;  // at most, in pixels

}  // namespace

CommandProgress::CommandProgress(QWidget* box, const QString& working, const QString& cancel)
    : QFrame(box->parentWidget()), bar_(new QProgressBar(this)), cancel_(new QPushButton(cancel, this)) {
    setObjectName(QStringLiteral("CommandProgress"));
    setFrameShape(QFrame::StyledPanel);
    // Without a filled background the text of the box underneath would show through.
    setAutoFillBackground(true);
    bar_->setObjectName(QStringLiteral("CommandProgressBar"));
    bar_->setRange(0, BarSteps);
    bar_->setFormat(working + QStringLiteral(" %p%"));
    bar_->setAccessibleName(working);
    cancel_->setObjectName(QStringLiteral("CommandCancel"));
    cancel_->setAccessibleName(cancel);
    cancel_->setAutoDefault(true);  // takes Enter when focused, as the window's other buttons do
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cancel_);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    // Centred over the box, inside it.
    const QRect over = box->geometry();
    // A small box shrinks the frame to fit: one 200 wide and 50 high gives 200 by 50.
    const QSize size(std::min(ProgressWidth, over.width()), std::min(ProgressHeight, over.height()));
    setGeometry(QRect(over.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void CommandProgress::SetDone(double share) { bar_->setValue(qRound(share * BarSteps)); }

// The work starts in the initializer list, before the timer does; an end that comes that early is
// still found, as the first tick asks for it.
CommandRun::CommandRun(QWidget* box, const QString& working, const QString& cancel, Work work)
    : box_(box), working_(working), cancel_(cancel), thread_(std::move(work)) {
    escape_ = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), box->window());
    escape_->setContext(Qt::WindowShortcut);
    connect(escape_.get(), &QShortcut::activated, this, &CommandRun::Cancel);
    // Two runs at once (a big paste into each box): each Escape cancels one of them in turn.
    connect(escape_.get(), &QShortcut::activatedAmbiguously, this, &CommandRun::Cancel);
    connect(&watch_, &QTimer::timeout, this, &CommandRun::Watch);
    watch_.start(WatchEvery);
}

CommandRun::~CommandRun() = default;  // the thread first: asked to stop, and waited for

FormCommands::CommandThread::Finish CommandRun::Result() {
    thread_.WaitForEnd();
    // With the watch stopped, Ended can't follow once the result is taken.
    watch_.stop();
    // Goes before the outcome is asked for, so that a rethrown failure leaves no bar behind.
    progress_.reset();
    return thread_.Result();
}

void CommandRun::Watch() {
    if (thread_.HasEnded()) {
        watch_.stop();
        emit Ended();
        return;
    }
    // Ticks are counted only until the bar exists.
    if (!progress_ && ++watched_ * WatchEvery >= ShowProgressAfter) {
        progress_ = std::make_unique<CommandProgress>(box_, working_, cancel_);
        connect(progress_->CancelButton(), &QPushButton::clicked, this, &CommandRun::Cancel);
        // The frame is the box's sibling, so it must be raised to lie above it.
        progress_->raise();
        progress_->show();
    }
    if (progress_) progress_->SetDone(thread_.Done());
}
