#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// The user's data folder (XDG_DATA_HOME) in a folder of the test's own while it lives, never the user's:
// suites run side by side, and a day's file one of them holds open is locked against every other.
class PrivateDataHome
{
public:
    PrivateDataHome() : m_old(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", m_dir.path().toUtf8()); }
    ~PrivateDataHome() { qputenv("XDG_DATA_HOME", m_old); }
    PrivateDataHome(const PrivateDataHome&) = delete;
    PrivateDataHome& operator=(const PrivateDataHome&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};
