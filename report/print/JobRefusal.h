#pragma once
// What the print system answered the job a printer has just handed over. Qt gives a printer's job
// to CUPS as its painter ends and does not look at the answer, which CUPS keeps as the thread's
// last status: asked right after the painter ends, it tells a job the server did not take.
//
// That status stays from whatever the thread asked CUPS last. A print preview draws through the
// printer without handing anything over, after the printer asked the server for its queue (a
// queue without a driver answers "Not Found"): what is left then is no answer to a job.
#include <QString>

class QPrinter;

// Empty when the server took the job, when the printer wrote a file and asked no server, or when
// it handed no job over (a preview drew through it); else the server's answer, as CUPS words it
// ("Destination "rejprn" is not accepting jobs.").
QString PrintSystemRefusal(const QPrinter& printer);
