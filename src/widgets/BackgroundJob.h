// Work that takes longer than a frame, done off the GUI thread: one piece at a
// time in the order started, with the wait cursor up until it is done, and
// what it threw handed back on the GUI thread. The window stays responsive
// meanwhile, and repaints.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <exception>
#include <functional>

namespace widgets {

class BackgroundJob : public QObject {
  Q_OBJECT
 public:
  explicit BackgroundJob(QObject* parent = nullptr);
  // Waits for the work started: a file being written is finished.
  ~BackgroundJob() override;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // The work must not touch widgets; it runs after the work started before it.
  void Start(std::function<void()> work);

 signals:
  // On the GUI thread, once per Start: what the work threw, or null.
  void finished(std::exception_ptr error);

 private:
  void Finish(const std::exception_ptr& error);

  QThreadPool pool_;
  int unfinished_ = 0;
};

}  // namespace widgets
