#pragma once
// Opening a file the engine reads (a prepared report, a picture, a rich text): what keeps it
// from being read is told in the system's words, in Russian, as for every file of the program.
#include <QFile>
#include <QString>

// Opens the file at fileName for reading into file; false, `why` saying so, when it cannot be
// (a folder among the reasons).
bool OpenFileToRead(QFile& file, const QString& fileName, QString& why);
