#pragma once
// A TRANSYT that never ends by itself, and the person who cancels it from the progress window,
// for tests of runs cancelled through the program.
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "document/transyt_run_progress.h"
#include "platform/file_system.h"

// A TRANSYT program folder whose TRANSYT waits ten minutes and writes nothing.
inline std::string HangingTransytFolder(const QTemporaryDir& temp) {
  const std::string folder = temp.path().toStdString() + "/hanging/";
  kelvor::MakeFolders(folder);
  kelvor::WriteFileAtomically(folder + "transyt.exe", "#!/bin/sh\nexec sleep 600\n");
  chmod((folder + "transyt.exe").c_str(), 0755);
  kelvor::CopyFile(std::string(KELVOR_BINARY_DIR) + "/transyt/TRREF.TRS", folder + "TRREF.TRS");
  return folder;
}

// The person at the window: waits for the progress window, reads it, keeps a picture of it (at
// the path given, when one is) and presses Cancel; then judges that the run ended within a
// second of the press.
class CancellingPerson {
public:
  explicit CancellingPerson(QString picture = {}) : m_picture(std::move(picture)) {
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start();
  }
  bool CancelledAtOnce() {
    const qint64 afterCancel = m_sinceCancel.isValid() ? m_sinceCancel.elapsed() : -1;
    m_timer.stop();
    if (!m_seen) qWarning("No progress window was seen");
    if (!m_elapsedShown.startsWith(QStringLiteral("Elapsed time: 0:0"))) qWarning() << "Shown:" << m_elapsedShown;
    if (afterCancel < 0 || afterCancel >= 1000) qWarning() << "Ended" << afterCancel << "ms after Cancel";
    return m_seen && m_elapsedShown.startsWith(QStringLiteral("Elapsed time: 0:0")) && afterCancel >= 0 &&
           afterCancel < 1000;
  }

private:
  void Look() {
    auto* window = qobject_cast<CTransytRunProgressWindow*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible() || m_seen) return;
    m_seen = true;
    m_elapsedShown = window->findChild<QLabel*>(QStringLiteral("Elapsed"))->text();
    if (!m_picture.isEmpty()) window->grab().save(m_picture);
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("Cancel"));
    m_sinceCancel.start();
    cancel->click();
  }

  QString m_picture;
  QTimer m_timer;
  QElapsedTimer m_sinceCancel;
  QString m_elapsedShown;
  bool m_seen = false;
};
