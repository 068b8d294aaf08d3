#pragma once
// Readings that could not be written to the data file when the program ended go to a file of
// their own in the program's folder, named for what it holds and when it was written, so that
// no pass is lost; the next start finds these files and offers to take the readings back.
#include "comm/ExchangeLog.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class THardConfig;

// "Несохранённые показания <yyyy-mm-dd hh.mm.ss>.dxml" in folder, with " (2)", " (3)"... before
// the extension when that name is taken.
QString RescueFileName(const QString& folder, const QDateTime& at);

// Writes every reading of the tree to a new rescue file: in the first of folders that takes it.
// Returns its path; raises Exception with every folder's reason when none does.
QString WriteRescueFile(const THardConfig& config, const QStringList& folders, const QDateTime& at);

// The rescue files in the folders, each folder's oldest first.
QStringList RescueFiles(const QStringList& folders);

// Adds a rescue file's readings to the tree: a point at a time the sensor has no point for is
// added, the sensor's own points all stay (readings taken since the file was written are newer
// than it). Why the file could be read only in part (what was read is added); empty when whole.
QString MergeRescueFile(const THardConfig& config, const QString& path, int averagePeriod, const ExchangeLogSink& log);
