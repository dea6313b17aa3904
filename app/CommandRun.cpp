#include "CommandRun.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int WatchEvery = 50;                           // ms between looks at the work
constexpr int ShowProgressAfter = 500;                   // ms: a shorter command shows no progress
constexpr int BarSteps = 1000;                           // the bar's range
constexpr int ProgressHeight = 70, ProgressWidth = 300;  // at most, in pixels

}  // namespace

CommandProgress::CommandProgress(QWidget* box, const QString& working, const QString& cancel)
    : QFrame(box->parentWidget()), bar_(new QProgressBar(this)), cancel_(new QPushButton(cancel, this)) {
    setObjectName(QStringLiteral("CommandProgress"));
    setFrameShape(QFrame::StyledPanel);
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
    const QSize size(std::min(ProgressWidth, over.width()), std::min(ProgressHeight, over.height()));
    setGeometry(QRect(over.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void CommandProgress::SetDone(double share) { bar_->setValue(qRound(share * BarSteps)); }

CommandRun::CommandRun(QWidget* box, const QString& working, const QString& cancel, Work work)
    : box_(box), working_(working), cancel_(cancel) {
    escape_ = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), box->window());
    escape_->setContext(Qt::WindowShortcut);
    connect(escape_.get(), &QShortcut::activated, this, &CommandRun::Cancel);
    // Two runs at once (a big paste into each box): each Escape cancels one of them in turn.
    connect(escape_.get(), &QShortcut::activatedAmbiguously, this, &CommandRun::Cancel);
    connect(&watch_, &QTimer::timeout, this, &CommandRun::Watch);
    watch_.start(WatchEvery);
    thread_ = std::jthread([this, work = std::move(work)](std::stop_token stop) {
        const FormCommands::Steps steps{.stop = std::move(stop),
                                        .progress = [this](double share) { done_ = share; }};
        try {
            result_ = work(steps);
        } catch (...) {
            error_ = std::current_exception();
        }
        ended_ = true;
    });
}

CommandRun::~CommandRun() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

void CommandRun::WaitForEnd() {
    if (thread_.joinable()) thread_.join();
}

void CommandRun::Cancel() { thread_.request_stop(); }

std::function<std::u16string()> CommandRun::Result() {
    WaitForEnd();
    watch_.stop();
    progress_.reset();
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return std::move(result_);
}

void CommandRun::Watch() {
    if (ended_) {
        watch_.stop();
        emit Ended();
        return;
    }
    if (!progress_ && ++watched_ * WatchEvery >= ShowProgressAfter) {
        progress_ = std::make_unique<CommandProgress>(box_, working_, cancel_);
        connect(progress_->CancelButton(), &QPushButton::clicked, this, &CommandRun::Cancel);
        progress_->raise();
        progress_->show();
    }
    if (progress_) progress_->SetDone(done_);
}
