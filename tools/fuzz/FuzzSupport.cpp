/*
 * Provides the shared setup of the fuzz targets: a Qt application object made once per process, a
 * scratch folder made on first use, and writing helpers. Every failure in setup or writing aborts
 * the process with its reason on the standard error, so a run never continues on a broken basis.
 */
#include "tools/fuzz/FuzzSupport.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// Qt keeps references to argc and argv, so they must outlive the application object;
// namespace-scope storage lasts for the whole process.
int argc = 1;
char name[] = "fuzz";
char* argv[] = {name, nullptr};

} // namespace

void StartFuzzApplication(bool widgets)
{
    // Later calls keep the first object, whichever kind it was.
    if (QCoreApplication::instance())
        return;
    // Offscreen is used unless the environment names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process: a fuzz target never returns from libFuzzer's loop.
    if (widgets)
        new QApplication(argc, argv);
    else
        new QGuiApplication(argc, argv);
    // As in the program: numbers in files do not follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");
}

QString ScratchPath(const QString& fileName)
{
    // Made on the first call and shared by every later one; QTemporaryDir removes the folder when
    // the static is destroyed at exit.
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto made = std::make_unique<QTemporaryDir>();
        if (!made->isValid()) {
            std::fprintf(stderr, "no scratch folder: %s\n", qPrintable(made->errorString()));
            std::abort();
        }
        return made;
    }();
    return folder->filePath(fileName);
}

void WriteScratchFile(const QString& path, const QByteArray& octets)
{
    QFile file(path);
    // A short write counts as a failure, the same as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(octets) != octets.size()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        std::abort();
    }
}

void FuzzFault(const char* fault, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s\n", fault, detail.c_str());
    // Aborting makes libFuzzer treat the input as a crash and keep it.
    std::abort();
}
