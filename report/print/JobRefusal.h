#pragma once
// What the print system answered the job a printer has just handed over. Qt gives a printer's job
// to CUPS as its painter ends and does not look at the answer, which CUPS keeps as the thread's
// last status: asked right after the painter ends, it tells a job the server did not take.
#include <QString>

class QPrinter;

// Empty when the server took the job, or when the printer wrote a file and asked no server;
// else the server's answer, as CUPS words it ("server-error-not-accepting-jobs").
QString PrintSystemRefusal(const QPrinter& printer);
