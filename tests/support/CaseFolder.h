// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QTest>

// A temporary folder for one test program, removed with it, and a settings file in it for
// each case, so that no case starts from what an earlier one stored.
class CaseFolder {
public:
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Named after the running test function and its data row.
    QString iniPath() const
    {
        return m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()) +
                              QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-') +
                              QStringLiteral(".ini"));
    }

private:
    QTemporaryDir m_dir;
};
