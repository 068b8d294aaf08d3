#pragma once
// A data file that is a named pipe: a reading of it lasts until the test lets the text through,
// so that a test sees the window while the file is being read. A reader on the window's own
// thread would wait for it: the text goes through by itself after a while, and such a window
// comes up with its reading done.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <future>
#include <thread>

#include <sys/stat.h>

class TDataPipe {
public:
    TDataPipe(const QString& path, QByteArray text) : FPath(path), FText(std::move(text))
    {
        EXPECT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0) << path.toStdString();
        FWriter = std::thread([this, released = FRelease.get_future()] {
            released.wait_for(std::chrono::seconds(2));
            QFile pipe(FPath);
            if (pipe.open(QIODevice::WriteOnly))
                pipe.write(FText);
        });
    }
    ~TDataPipe() { Release(); }
    TDataPipe(const TDataPipe&) = delete;
    TDataPipe& operator=(const TDataPipe&) = delete;

    // Lets the text through and waits until a reader has taken it.
    void Release()
    {
        if (!FWriter.joinable())
            return;
        FRelease.set_value();
        FWriter.join();
    }

private:
    const QString FPath;
    const QByteArray FText;
    std::promise<void> FRelease;
    std::thread FWriter;
};
