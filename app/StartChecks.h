#pragma once
// What a start needs before it can show a window, checked so that a start that cannot show one says
// so in Russian and ends with exit code 1, rather than Qt aborting (a display it cannot reach) or
// hanging (threads it cannot start, which its painting waits for without end).
#include <QString>
#include <optional>

// Whether the process can start threads at all (two with the default stack, as Qt's own are); the
// reason when it cannot. Nothing waits for the threads: they end by themselves.
std::optional<QString> ThreadsCannotStart();

// For as long as it lives (around the making of the QApplication), a fatal error of Qt's window
// system ends the process with a Russian line on stderr and exit code 1; Qt's own warnings of that
// time are held back and given out only when the start went through.
class TWindowSystemStart {
public:
  TWindowSystemStart();
  ~TWindowSystemStart();
  TWindowSystemStart(const TWindowSystemStart&) = delete;
  TWindowSystemStart& operator=(const TWindowSystemStart&) = delete;
};

// The threads that Qt's painting hands its work to, started before the application is made and
// kept, so that no painting later waits for a thread that cannot be started. Started() waits (at
// most a few seconds, and mostly not at all: the application's making comes between) until each
// runs; false when one does not, and then nothing may wait for them any more: the caller ends the
// process at once.
class TPaintingThreads {
public:
  TPaintingThreads();
  bool Started();

private:
  int count_ = 0;
};
