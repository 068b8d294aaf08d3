#pragma once
// What could not be written to its file is kept in a file of its own, named after it with
// ".unsaved" before the extension ("Tavik_zuzid.unsaved.INI", "SiloBins.unsaved.xml"): beside
// the file, or in the program's folder when its own folder takes nothing either. The operator is
// told where it went, and can bring it back by hand or open it.
#include <QByteArray>
#include <QString>

// "<folder>/<name>.unsaved<.ext>" for "<folder>/<name><.ext>".
QString UnwrittenFileName(const QString& file);

// Writes text where UnwrittenFileName says, else under that name in the program's folder;
// returns the path written, or an empty one when neither could be written.
QString KeepUnwrittenText(const QString& file, const QByteArray& text);

// The failure, then where its text went (or that it could not be kept either), as the
// operator is told it.
QString UnwrittenMessage(const QString& failure, const QString& kept);
