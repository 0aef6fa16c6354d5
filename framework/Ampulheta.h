#pragma once
// The hourglass while the screen waits on the database; the normal cursor
// comes back also when the work fails.
#include <QApplication>

class TAmpulheta {
 public:
  TAmpulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TAmpulheta() { QApplication::restoreOverrideCursor(); }
  TAmpulheta(const TAmpulheta&) = delete;
  TAmpulheta& operator=(const TAmpulheta&) = delete;
};
