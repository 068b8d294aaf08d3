#pragma once
// A CUPS server of the test's own: cupsd started in a temporary folder, listening only on a
// socket there, with four queues, and the test process (and what it starts) pointed at it
// through CUPS_SERVER for the fixture's life. No system-wide server is asked or touched.
//
// - "FilePrinter" (the default): a driver that lists A4, A5, A3, Letter and B5 and takes custom
//   sizes; each job's document is copied as it is into OutputFile("FilePrinter").
// - "RawQueue": a queue without a driver, which names no paper.
// - "Rejecting": the FilePrinter's driver on a queue that does not accept jobs.
// - "RawRejecting": a queue without a driver that does not accept jobs; asked for its driver, the
//   server answers "Not Found".
//
// Jobs stay in the server's history, so a test reads what a job asked for (JobAttributes).
// Without cupsd on the machine (Debian package cups-daemon) Started() is false and Why() says so;
// tests skip themselves then.
#include <csignal>
#include <map>
#include <string>

#include <sys/stat.h>

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "support/ScopedEnv.h"
#include "support/WaitFor.h"

class TPrivateCups {
public:
    TPrivateCups()
    {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin"});
        if (cupsd.isEmpty()) {
            why_ = "cupsd is not installed (Debian package cups-daemon): the test needs a CUPS server of its own";
            return;
        }
        if (!dir_.isValid() || !WriteConfiguration()) {
            why_ = "the private CUPS server's folder could not be written";
            return;
        }
        env_ = std::make_unique<ScopedEnv>("CUPS_SERVER", Socket().toStdString());
        // libcups keeps the server it talks to per thread: this one talks to ours from now on.
        cupsSetServer(Socket().toUtf8().constData());
        daemon_.setProgram(cupsd);
        daemon_.setArguments({"-f", "-c", Path("root/cupsd.conf"), "-s", Path("root/cups-files.conf")});
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start();
        if (!daemon_.waitForStarted() || !WaitFor([this] { return Answers(); }, std::chrono::seconds(20))) {
            why_ = "the private CUPS server did not start: " + daemon_.readAll().toStdString() + ErrorLog();
            Stop();
        }
    }

    ~TPrivateCups()
    {
        Stop();
        cupsSetServer(nullptr);
    }

    TPrivateCups(const TPrivateCups&) = delete;
    TPrivateCups& operator=(const TPrivateCups&) = delete;

    bool Started() const { return daemon_.state() == QProcess::Running; }
    const std::string& Why() const { return why_; }
    QString Socket() const { return Path("cups.sock"); }
    // The file a queue's jobs are printed into (each job writes it anew).
    QString OutputFile(const QString& queue) const { return Path("out/" + queue + ".pdf"); }
    QString Folder() const { return dir_.path(); }
    // The server's log, for a failure's message.
    std::string ErrorLog() const
    {
        QFile log(Path("log/error_log"));
        return log.open(QIODevice::ReadOnly) ? "\n" + log.readAll().right(4000).toStdString() : std::string();
    }

    // The newest job of the queue in the server's history (0 without any).
    int LastJob(const QString& queue) const
    {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs(&jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        int last = 0;
        for (int i = 0; i < count; ++i)
            last = std::max(last, jobs[i].id);
        cupsFreeJobs(count, jobs);
        return last;
    }

    // Every attribute of the job as the server keeps it, values as text ("true", "2", "a4").
    std::map<std::string, std::string> JobAttributes(int job) const
    {
        std::map<std::string, std::string> attributes;
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a; a = ippNextAttribute(response)) {
            char value[1024];
            ippAttributeString(a, value, sizeof value);
            if (ippGetName(a))
                attributes[ippGetName(a)] = value;
        }
        ippDelete(response);
        return attributes;
    }

    // Waits until the job has left the queue; false when it did not in time.
    bool WaitForJob(int job) const
    {
        return WaitFor([&] {
            const std::string state = JobAttributes(job)["job-state"];
            return state == "completed" || state == "aborted" || state == "canceled";
        });
    }

private:
    QString Path(const QString& relative) const { return dir_.filePath(relative); }

    bool Write(const QString& relative, const QByteArray& text, int mode = 0644) const
    {
        QFile file(Path(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
        file.close();
        return ::chmod(QFile::encodeName(file.fileName()).constData(), mode_t(mode)) == 0;
    }

    bool WriteConfiguration()
    {
        // The server's filters run as another user where it runs as root: they reach the folder.
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        QDir root(dir_.path());
        for (const char* folder : {"root/ppd", "spool/tmp", "cache", "state", "log", "out", "bin"})
            if (!root.mkpath(QString::fromLatin1(folder)))
                return false;
        ::chmod(QFile::encodeName(Path("out")).constData(), 0777);
        const QByteArray folder = QFile::encodeName(dir_.path());
        const QByteArray cupsd = "Listen " + folder + "/cups.sock\n"
                                 "LogLevel debug\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        const QByteArray files = "FileDevice Yes\nServerRoot " + folder + "/root\nRequestRoot " + folder +
                                 "/spool\nTempDir " + folder + "/spool/tmp\nCacheDir " + folder + "/cache\nStateDir " +
                                 folder + "/state\nAccessLog " + folder + "/log/access_log\nErrorLog " + folder +
                                 "/log/error_log\nPageLog " + folder + "/log/page_log\n"
                                 "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
        // The driver's only filter hands the document over unchanged.
        const QByteArray copy = "#!/bin/sh\nexec cat \"${6:--}\"\n";
        const QByteArray queues = Queue("FilePrinter", true, true, true) + Queue("RawQueue", false, true, false) +
                                  Queue("Rejecting", true, false, false) + Queue("RawRejecting", false, false, false);
        return Write("root/cupsd.conf", cupsd) && Write("root/cups-files.conf", files) && Write("bin/copy", copy, 0755) &&
               Write("root/printers.conf", queues, 0600) && Write("root/ppd/FilePrinter.ppd", Driver()) &&
               Write("root/ppd/Rejecting.ppd", Driver());
    }

    QByteArray Queue(const char* name, bool driver, bool accepting, bool byDefault) const
    {
        const QByteArray uri = "file://" + QFile::encodeName(OutputFile(QString::fromLatin1(name)));
        return QByteArray(byDefault ? "<DefaultPrinter " : "<Printer ") + name + ">\nInfo " + name +
               (driver ? "\nMakeModel Tavik file printer" : "") + "\nDeviceURI " + uri +
               "\nState Idle\nAccepting " + (accepting ? "Yes" : "No") +
               "\nShared No\nJobSheets none none\nOpPolicy default\nErrorPolicy abort-job\n</Printer>\n";
    }

    // A driver of the five sizes and custom ones, 10 points unprinted on every side.
    QByteArray Driver() const
    {
        struct Size {
            const char* key;
            const char* name;
            int width, height;
        };
        const Size sizes[] = {{"A4", "A4", 595, 842},
                              {"A5", "A5", 420, 595},
                              {"A3", "A3", 842, 1191},
                              {"Letter", "US Letter", 612, 792},
                              {"B5", "B5 (JIS)", 516, 729}};
        QByteArray ppd = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                         "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TAVIK.PPD\"\n"
                         "*Manufacturer: \"Tavik\"\n*Product: \"(File printer)\"\n*ModelName: \"Tavik file printer\"\n"
                         "*ShortNickName: \"Tavik file printer\"\n*NickName: \"Tavik file printer\"\n"
                         "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
                         "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
                         "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
                         "*cupsFilter: \"application/pdf 0 " + QFile::encodeName(Path("bin/copy")) + "\"\n";
        for (const char* option : {"PageSize", "PageRegion"}) {
            ppd += QByteArray("*OpenUI *") + option + "/Media Size: PickOne\n*OrderDependency: 10 AnySetup *" + option +
                   "\n*Default" + option + ": A4\n";
            for (const Size& s : sizes)
                ppd += QByteArray("*") + option + " " + s.key + "/" + s.name + ": \"<</PageSize[" +
                       QByteArray::number(s.width) + " " + QByteArray::number(s.height) + "]>>setpagedevice\"\n";
            ppd += QByteArray("*CloseUI: *") + option + "\n";
        }
        ppd += "*DefaultImageableArea: A4\n*DefaultPaperDimension: A4\n";
        for (const Size& s : sizes) {
            const QByteArray w = QByteArray::number(s.width), h = QByteArray::number(s.height);
            ppd += QByteArray("*ImageableArea ") + s.key + "/" + s.name + ": \"10 10 " +
                   QByteArray::number(s.width - 10) + " " + QByteArray::number(s.height - 10) + "\"\n";
            ppd += QByteArray("*PaperDimension ") + s.key + "/" + s.name + ": \"" + w + " " + h + "\"\n";
        }
        ppd += "*VariablePaperSize: True\n*MaxMediaWidth: \"1000\"\n*MaxMediaHeight: \"1500\"\n"
               "*HWMargins: 10 10 10 10\n"
               "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]>>setpagedevice\"\n"
               "*ParamCustomPageSize Width: 1 points 72 1000\n*ParamCustomPageSize Height: 2 points 72 1500\n"
               "*ParamCustomPageSize WidthOffset: 3 points 0 0\n*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
               "*ParamCustomPageSize Orientation: 5 int 0 3\n"
               "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
        return ppd;
    }

    // The server takes requests: it lists the queues.
    bool Answers() const
    {
        if (daemon_.state() != QProcess::Running || !QFile::exists(Socket()))
            return false;
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        cupsFreeDests(count, dests);
        return count == 4;
    }

    void Stop()
    {
        if (daemon_.state() == QProcess::NotRunning)
            return;
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/tzcups-XXXXXX")};
    std::unique_ptr<ScopedEnv> env_;
    QProcess daemon_;
    std::string why_;
};
