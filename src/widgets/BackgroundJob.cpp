#include "widgets/BackgroundJob.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>

namespace widgets {

BackgroundJob::BackgroundJob(QObject* parent) : QObject(parent) { pool_.setMaxThreadCount(1); }

BackgroundJob::~BackgroundJob() {
  pool_.waitForDone();
  // The answers still queued go with this object; their cursors must not stay.
  for (; unfinished_ > 0; --unfinished_) QGuiApplication::restoreOverrideCursor();
}

void BackgroundJob::Start(std::function<void()> work) {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  ++unfinished_;
  pool_.start([this, work = std::move(work)] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(this, [this, error] { Finish(error); }, Qt::QueuedConnection);
  });
}

void BackgroundJob::Finish(const std::exception_ptr& error) {
  --unfinished_;
  QGuiApplication::restoreOverrideCursor();
  emit finished(error);
}

}  // namespace widgets
