#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// Where a file the build gave this test (a program to start, a data folder)
// is. The build names it relative to the test program, so that the same
// compiled test serves every checkout of the sources.
inline QString testPath(const char* relative)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QString::fromUtf8(relative));
}
