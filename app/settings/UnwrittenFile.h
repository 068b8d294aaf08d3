#pragma once
// What could not be written to its file is kept in a file of its own, named after it with
// ".unsaved" before the extension ("Tavik_zuzid.unsaved.INI", "SiloBins.unsaved.xml"): beside
// the file, or in the program's folder when its own folder takes nothing either. A name some
// other file holds, a text kept by an earlier run say, gets " (2)", " (3)"... before the
// extension, so that no kept text is written over but by a newer one of the same run. The
// operator is told where it went, and can bring it back by hand or open it.
#include <QByteArray>
#include <QString>

#include <map>

// "<folder>/<name>.unsaved<.ext>" for "<folder>/<name><.ext>".
QString UnwrittenFileName(const QString& file);

// The texts one run of the program keeps, each under the name it chose the first time.
class TUnwrittenFiles {
public:
    // Writes text where UnwrittenFileName says, else under that name in the program's folder,
    // each numbered when taken (the same file kept again takes the name chosen for it before);
    // returns the path written, or an empty one when neither could be written.
    QString Keep(const QString& file, const QByteArray& text);

private:
    std::map<QString, QString> kept_;   // the name chosen, by the name without a number
};

// The failure, then where its text went (or that it could not be kept either), as the
// operator is told it.
QString UnwrittenMessage(const QString& failure, const QString& kept);
