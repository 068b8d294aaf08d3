#pragma once
// The data file's two readers side by side: LoadDataFile (the fast reader, falling back to the
// stream reader) against the stream reader alone, the loader as it always was. For any file they
// must give the same result, the same words, the same counts and the same points in every sensor,
// also in trees that already hold readings: the fast reader must leave no trace when it gives up.
#include "core/DataFile/DataFile.h"
#include "ReadingsTestSupport.h"

#include <string>
#include <utility>
#include <vector>

// Loads the file into both trees, which should hold the same readings beforehand, with
// LoadDataFile and with LoadDataFileByStream, and expects the same outcome. Gives LoadDataFile's load.
inline TDataFileLoad ExpectReadersAgree(const THardConfig& fast, const THardConfig& stream, const QString& path,
                                        const std::string& what)
{
    std::vector<std::pair<std::string, TColor>> lines;
    const TDataFileLoad a =
        LoadDataFile(fast, path, 60, [&](const std::string& text, TColor colour) { lines.emplace_back(text, colour); });
    const TDataFileLoad b = LoadDataFileByStream(stream, path, 60);
    EXPECT_EQ(a.result, b.result) << what;
    EXPECT_EQ(a.error, b.error) << what;
    EXPECT_EQ(a.read.sensors, b.read.sensors) << what;
    EXPECT_EQ(a.read.points, b.read.points) << what;
    EXPECT_EQ(lines.size(), a.IsPartial() ? 1u : 0u) << what;
    ExpectSameHistories(fast, stream);
    for (int bl = 0; bl < stream.MBCount(); ++bl)
        for (int s = 0; s < stream.SilosPerMB(); ++s)
            for (int t = 0; t < stream.TITPerSilos(); ++t)
                EXPECT_EQ(fast.GetMB(bl)->GetSilos(s)->GetTIT(t)->AverageCount(),
                          stream.GetMB(bl)->GetSilos(s)->GetTIT(t)->AverageCount())
                    << what;
    return a;
}
