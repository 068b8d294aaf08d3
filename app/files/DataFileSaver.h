#pragma once
// The save of the data file after a pass, on a thread of its own: a year's history takes seconds
// to write, and the window goes on answering meanwhile. The tree is only read while the save
// runs; whatever would replace the tree or change readings waits for it (Finish).
#include <QObject>
#include <QString>

#include <exception>
#include <thread>

class THardConfig;

class TDataFileSaver : public QObject {
    Q_OBJECT
public:
    struct TResult {
        QString path;
        std::exception_ptr error;   // why the file could not be written; none when it was
    };

    TDataFileSaver() = default;
    // A save under way is waited for: the tree it reads may go right after.
    ~TDataFileSaver() override;

    // Writes config to path on the saver's thread; Ended is emitted (reaching this object's
    // thread queued) when it is over. No save may be under way.
    void Start(const THardConfig& config, const QString& path);
    // A save was started and has not been taken in with Finish yet.
    bool Running() const { return thread_.joinable(); }
    // Waits for the save to end and gives its result.
    TResult Finish();

signals:
    void Ended();

private:
    std::thread thread_;
    TResult result_;
};
