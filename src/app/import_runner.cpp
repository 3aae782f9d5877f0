/*
 * Runs the importer on its own thread and waits for it in a local event loop, so the window stays
 * alive. The worker leaves its progress in a ThreadProgress, and a timer on the calling thread
 * passes it on every 50 ms and ends the loop when the worker is done.
 */
#include "app/import_runner.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace xylo::app {
namespace {

// What the worker reports, read by the user-interface thread.
class ThreadProgress : public Progress {
public:
  void status(const std::string& text) override {
    std::lock_guard lock(mutex_);
    status_ = text;
    statusChanged_ = true;
  }
  void rowCounter(int64_t row) override { row_.store(row, std::memory_order_relaxed); }

  // Hands what changed since the last call on to `shown`.
  void forward(Progress& shown) {
    std::optional<std::string> text;
    {
      // The text is copied under the lock and shown after it is released, so a slow display does
      // not hold up the worker.
      std::lock_guard lock(mutex_);
      if (statusChanged_) text = status_;
      statusChanged_ = false;
    }
    if (text) shown.status(*text);
    const int64_t row = row_.load(std::memory_order_relaxed);
    if (row != lastRow_) shown.rowCounter(row);
    lastRow_ = row;
  }

private:
  std::mutex mutex_;
  std::string status_;
  bool statusChanged_ = false;
  std::atomic<int64_t> row_{-1};
  int64_t lastRow_ = -1;
};

}  // namespace

ImportResult runImport(std::string_view bytes, const ImportOptions& options, Progress& shown) {
  ThreadProgress progress;
  std::optional<ImportResult> result;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result.emplace(importLoggerFile(bytes, options, progress));
    done.store(true, std::memory_order_release);
  });
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    progress.forward(shown);
    if (done.load(std::memory_order_acquire)) loop.quit();
  });
  poll.start();
  // A worker finishing after this check is noticed at the next tick.
  if (!done.load(std::memory_order_acquire)) loop.exec();
  worker.join();
  // Brings over what was reported after the last tick.
  progress.forward(shown);
  return std::move(*result);
}

}  // namespace xylo::app
