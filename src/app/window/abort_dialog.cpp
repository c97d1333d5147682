#include "app/window/abort_dialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <algorithm>

#include "print/print_job.h"

namespace quira {
namespace {

// A job name longer than this many average characters is shortened in its middle.
constexpr int kMaxNameCharacters = 60;

}  // namespace

bool IsRepeatedEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

AbortDialog::AbortDialog(QWidget* parent, const QString& jobName, const QString& deviceName, CancelToken& token)
    : FormDialog(parent), cancel_(token) {
  setWindowTitle(tr("Printing"));
  setModal(false);
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
  const QFontMetrics metrics(font());
  const QString name = metrics.elidedText(jobName, Qt::ElideMiddle, kMaxNameCharacters * metrics.averageCharWidth());

  auto* job = new QLabel(name, this);
  job->setAccessibleName(jobName);
  auto* device = new QLabel(deviceName, this);
  // The page being written, in words on the bar: a screen reader hears each new page as the bar's name
  // and value change, the focus staying on Cancel. Empty until the first page starts.
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setFormat(QString());
  progress_->setTextVisible(true);
  progress_->setAccessibleName(tr("Progress"));
  progress_->setMinimumWidth(metrics.horizontalAdvance(tr("Page %1 of %2").arg(9999).arg(9999)) +
                             4 * metrics.averageCharWidth());
  cancelButton_ = platform::MakeButton(tr("Cancel"), this);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  // The names on the left, one above the other, the page under them; Cancel right of all, whatever
  // their length.
  auto* grid = new QGridLayout(this);
  grid->addWidget(job, 0, 0);
  grid->addWidget(device, 1, 0);
  grid->addWidget(progress_, 2, 0);
  grid->addWidget(cancelButton_, 0, 1, 3, 1, Qt::AlignRight | Qt::AlignVCenter);
  grid->setColumnMinimumWidth(0, 20 * metrics.averageCharWidth());
  grid->setHorizontalSpacing(3 * metrics.averageCharWidth());
  FinishForm();

  // The key goes to the button that has the focus before the dialog sees it.
  cancelButton_->installEventFilter(this);
  installEventFilter(this);
}

bool AbortDialog::eventFilter(QObject* watched, QEvent* event) {
  if (IsRepeatedEnter(event)) return true;
  return FormDialog::eventFilter(watched, event);
}

void AbortDialog::ShowPage(int page, int pages) {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this, page, pages] { ShowPage(page, pages); }, Qt::QueuedConnection);
    return;
  }
  const QString text = tr("Page %1 of %2").arg(page).arg(pages);
  // A page past the count (the count is the row's aim when the text was not laid out ahead) fills the bar.
  progress_->setRange(0, std::max(pages, page));
  progress_->setValue(page);
  progress_->setFormat(text);
  progress_->setAccessibleName(text);
}

void AbortDialog::accept() {
  cancel_.Cancel();
}

void AbortDialog::reject() {
  cancel_.Cancel();
}

}  // namespace quira
