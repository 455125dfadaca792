#pragma once
// What a start needs before it can show a window, checked so that a start that cannot show one says
// so in Russian and ends with exit code 1, rather than Qt aborting (a display it cannot reach) or
// hanging (threads it cannot start, which its painting waits for without end).
#include <QString>
#include <optional>

// Whether the process can start threads at all; the reason when it cannot.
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

// Starts the threads that Qt's painting hands its work to, and keeps them, so that no painting
// later waits for a thread that cannot be started; false, after a bounded wait, when they do not
// start. Then nothing may wait for them any more: the caller ends the process at once.
bool StartPaintingThreads();
