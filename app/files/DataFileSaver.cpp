/*
 * Writes the data file on its own thread: Start launches SaveDataFile and keeps whatever it
 * raises, Ended is then posted, and Finish joins and hands the result over.
 */
#include "app/files/DataFileSaver.h"

#include "core/DataFile/DataFile.h"

#include <cassert>

TDataFileSaver::~TDataFileSaver()
{
    if (thread_.joinable())
        thread_.join();
}

void TDataFileSaver::Start(const THardConfig& config, const QString& path)
{
    assert(!Running());
    result_ = {path, {}};
    // config is captured by reference, so it must outlive the thread until Finish or the
    // destructor joins it.
    thread_ = std::thread([this, &config, path] {
        try {
            SaveDataFile(config, path);
        } catch (...) {
            result_.error = std::current_exception();
        }
        // Queued to this object's thread; dropped when the object is gone by then.
        QMetaObject::invokeMethod(this, [this] { emit Ended(); }, Qt::QueuedConnection);
    });
}

TDataFileSaver::TResult TDataFileSaver::Finish()
{
    if (thread_.joinable())
        thread_.join();
    return std::exchange(result_, {});
}
