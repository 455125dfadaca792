#include "app/StartChecks.h"

#include <QByteArray>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <utility>
#include <vector>

#include "platform/sysutils/SystemError.h"

namespace {

void* Nothing(void*) { return nullptr; }

// Qt's display connection and its event reader come first; two threads with the default stack, as
// Qt's own are.
constexpr int kProbeThreads = 2;

// Enough for painting one dialog in parallel, and small: each thread's stack is address space that
// a limited process may not have.
constexpr int kPaintingThreads = 4;
constexpr uint kPaintingThreadStackBytes = 512 * 1024;
constexpr int kPaintingThreadsWaitMs = 5000;

QtMessageHandler previousHandler = nullptr;
std::vector<std::pair<QtMsgType, QByteArray>>* heldBack = nullptr;

void OnStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (heldBack) heldBack->emplace_back(type, message.toLocal8Bit());
    return;
  }
  bool display = message.contains(QLatin1String("could not connect to display"));
  bool threads = message.contains(QLatin1String("Thread creation error"));
  for (const auto& [kind, text] : *heldBack) {
    display = display || text.contains("could not connect to display");
    threads = threads || text.contains("Thread creation error");
  }
  const QByteArray name = qgetenv("DISPLAY");
  if (threads) {
    std::fprintf(stderr,
                 "userprop-host: окно не открылось: Qt не смог запустить потоки оконной системы — скорее всего, "
                 "программе не хватает памяти (предел адресного пространства, ulimit -v). Что сделать: снимите или "
                 "увеличьте предел и запустите программу снова.\n");
  } else if (display) {
    std::fprintf(stderr,
                 "userprop-host: окно не открылось: не удалось подключиться к дисплею %s (DISPLAY) — X-сервер не "
                 "запущен, недоступен или не принимает подключения этого пользователя. Что сделать: проверьте "
                 "DISPLAY и XAUTHORITY (при входе по SSH — ssh -X); картинку окна без дисплея пишет --screenshot "
                 "FILE.png\n",
                 name.isEmpty() ? "(не задан)" : name.constData());
  } else {
    std::fprintf(stderr,
                 "userprop-host: окно не открылось: Qt не смог запустить оконную систему (QT_QPA_PLATFORM=%s). Что "
                 "сделать: проверьте дисплей и QT_QPA_PLATFORM; картинку окна без дисплея пишет --screenshot "
                 "FILE.png\n",
                 qgetenv("QT_QPA_PLATFORM").constData());
  }
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

std::optional<QString> ThreadsCannotStart() {
  pthread_attr_t detached;
  ::pthread_attr_init(&detached);
  ::pthread_attr_setdetachstate(&detached, PTHREAD_CREATE_DETACHED);
  int error = 0;
  for (int started = 0; started < kProbeThreads && error == 0; ++started) {
    pthread_t thread;
    error = ::pthread_create(&thread, &detached, &Nothing, nullptr);
  }
  ::pthread_attr_destroy(&detached);
  if (error == 0) return std::nullopt;
  // EAGAIN here is no lock but the system's refusal of another thread (its stack, its count).
  return QStringLiteral("не удаётся запустить потоки (система отказала: %1)")
      .arg(error == EAGAIN ? QStringLiteral("нет ресурсов для нового потока") : SystemErrorReason(error));
}

TWindowSystemStart::TWindowSystemStart() {
  heldBack = new std::vector<std::pair<QtMsgType, QByteArray>>;
  previousHandler = qInstallMessageHandler(&OnStartMessage);
}

TWindowSystemStart::~TWindowSystemStart() {
  qInstallMessageHandler(previousHandler);
  std::vector<std::pair<QtMsgType, QByteArray>>* held = std::exchange(heldBack, nullptr);
  for (const auto& [type, text] : *held) qt_message_output(type, QMessageLogContext(), QString::fromLocal8Bit(text));
  delete held;
}

namespace {
// Each task holds its thread until all have started, so that each runs in a thread of its own.
QSemaphore paintingThreadsStarted, paintingThreadsReleased;
}  // namespace

TPaintingThreads::TPaintingThreads() {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setStackSize(kPaintingThreadStackBytes);
  pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, kPaintingThreads));
  // Never ended while the program runs, so never started again when memory may be short.
  pool->setExpiryTimeout(-1);
  count_ = pool->maxThreadCount();
  for (int i = 0; i < count_; ++i)
    pool->start([] {
      paintingThreadsStarted.release();
      paintingThreadsReleased.acquire();
    });
}

bool TPaintingThreads::Started() {
  if (!paintingThreadsStarted.tryAcquire(count_, kPaintingThreadsWaitMs)) return false;
  paintingThreadsReleased.release(count_);
  return true;
}
