// The main window's two status bars: their panels, hints across the bottom bar, and the
// panels the idle refresh keeps up to date (air temperature, set-point, next scheduled poll).
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "MainWindowUnderTest.h"
#include "app/main/FMain.h"
#include "app/schedule/FTimerParam.h"
#include "app/widgets/VSBPro.h"
#include "core/Device/HardConfig.h"
#include "core/Device/TIT.h"

#include <QEventLoop>
#include <QFile>
#include <QStatusTipEvent>
#include <QTimer>

#include <optional>

namespace {

// Each test builds its own window over this fixture's modal, which answers any message box by a
// queued script and records its text. Both members outlive every window a test makes.
class MainStatusBarTest : public ::testing::Test {
protected:
    std::unique_ptr<TfmMain> MakeWindow()
    {
        // The program path comes first and "no_com" after it, as a command line gives them.
        // MainWindowTest shows that without such a word the exchange actions stay disabled.
        return std::make_unique<TMainWindowUnderTest>(QStringList{"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"}, modal);
    }
    // Runs the event loop for one millisecond, so queued events and the window's idle refresh get
    // a turn before a test reads what they produced.
    static void RunIdle()
    {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A null text skips the text check, for a panel whose text the test does not fix.
    struct PanelLook {
        int width;
        TAlignment alignment;
        int image;
        const char* text;
    };
    static void ExpectPanels(const TVStatusBarPro& bar, std::initializer_list<PanelLook> looks)
    {
        // Asserting the count first ends the helper before the loop can index past a bar with
        // fewer panels.
        ASSERT_EQ(bar.Panels().Count(), static_cast<int>(looks.size()));
        int i = 0;
        for (const PanelLook& look : looks) {
            // i is incremented after indexing, so the i streamed into failure messages is the
            // panel's one-based number.
            const TVStatusPanelPro* panel = bar.Panels()[i++];
            EXPECT_EQ(panel->Width(), look.width) << i;
            EXPECT_EQ(panel->Alignment(), look.alignment) << i;
            EXPECT_EQ(panel->ImageIndex(), look.image) << i;
            if (look.text) {
                EXPECT_EQ(panel->Text(), QString::fromUtf8(look.text)) << i;
            }
        }
    }

    TAppFolders folders;
    TScriptedModal modal;
};

TEST_F(MainStatusBarTest, ThePanelsOfBothBars)
{
    auto window = MakeWindow();
    EXPECT_EQ(window->statusBar(), window->sBar);
    ExpectPanels(*window->sBar, {{150, taLeftJustify, 5, "Port"}, {120, taLeftJustify, 6, "Speed"},
                                    {80, taCenter, -1, "Файл данных"}, {50, taLeftJustify, -1, nullptr}});
    // The upper bar has no size grip. Its panels pair a caption with a value twice (air
    // temperature, then maximum), and the fifth is the next-poll panel.
    EXPECT_FALSE(window->sbAirTemp->SizeGrip());
    ExpectPanels(*window->sbAirTemp,
        {{150, taRightJustify, -1, "Температура воздуха"}, {50, taLeftJustify, -1, ""},
            {180, taRightJustify, -1, "Максимальная температура"}, {50, taLeftJustify, -1, ""},
            {50, taLeftJustify, -1, ""}});
}

TEST_F(MainStatusBarTest, AHintShowsAcrossTheBottomBarUntilItIsGone)
{
    auto window = MakeWindow();
    QStatusTipEvent hint(QStringLiteral("Выполнить опрос всех ТД элеватора"));
    QApplication::sendEvent(window.get(), &hint);
    // A status tip turns the bottom bar into one simple panel, and an idle run does not undo it.
    EXPECT_TRUE(window->sBar->SimplePanel());
    EXPECT_EQ(window->sBar->SimpleText(), "Выполнить опрос всех ТД элеватора");
    RunIdle();
    EXPECT_TRUE(window->sBar->SimplePanel());
    // A status tip with empty text is what takes the hint away; after the next idle run the panels
    // are back.
    QStatusTipEvent gone{QString()};
    QApplication::sendEvent(window.get(), &gone);
    RunIdle();
    EXPECT_FALSE(window->sBar->SimplePanel());
}

TEST_F(MainStatusBarTest, IdleShowsTheNextScheduledPollAndWidensItsPanel)
{
    QFile file(folders.SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The settings file is written before the window exists, so the window reads a maximum of 35
    // and one periodic schedule entry.
    file.write("[Общие]\nТмах=35\n[Расписание]\n0_period=3600\n");
    file.close();

    auto window = MakeWindow();
    RunIdle();
    TVStatusPanelPro& next = *window->sbAirTempPanels[4];
    EXPECT_EQ(next.Text(), "Автоматический опрос отключен");   // the plan is loaded at the first showing
    window->show();
    // Showing the window loads the plan, which gives the schedule window its timer.
    ASSERT_NE(window->ScheduleWindow()->TimerTh(), nullptr);
    // The panel changes on some later idle run, so the loop allows up to 200 short runs rather
    // than one.
    for (int i = 0; i < 200 && !next.Text().startsWith("Очередной"); ++i)
        RunIdle();
    EXPECT_TRUE(next.Text().startsWith("Очередной автоматический опрос: Периодический ")) << next.Text().toStdString();
    EXPECT_EQ(window->sbAirTempPanels[3]->Text(), "35°C");
    // The panel grew to hold its text; panels never shrink.
    const int wide = window->sbAirTemp->ContentWidth(next);
    EXPECT_GT(wide, window->sbAirTemp->fontMetrics().horizontalAdvance(next.Text()));
    EXPECT_EQ(next.Width(), wide);
    // Once the timer stops, the text returns to the disabled message but the width stays wide.
    window->ScheduleWindow()->StopTimer();
    RunIdle();
    EXPECT_EQ(next.Text(), "Автоматический опрос отключен");
    EXPECT_EQ(next.Width(), wide);
}

// The air sensor's panel shows its value with two decimals, and nothing while it has no reading,
// as the board and the reports show such a sensor.
TEST_F(MainStatusBarTest, TheAirTemperatureShowsNoValueWithoutAReading)
{
    QFile file(folders.SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One block, two suspensions of three sensors each, and the air sensor's position given, so
    // GetAirTIT finds a sensor.
    file.write("[Конфигурация]\nБлоков=1\nТУРов=2\nТД в ТУР=3\nМестный блок датчика температуры воздуха=0\n"
               "Подвеска датчика температуры воздуха=1\nДатчик температуры воздуха=2\n");
    file.close();
    auto window = MakeWindow();
    window->show();
    TTIT* air = window->HardConfig->GetAirTIT();
    ASSERT_NE(air, nullptr);
    const struct {
        std::optional<double> reading;
        const char* shown;
    } cases[] = {{std::nullopt, ""}, {12.5, "12.50°C"}, {-3.25, "-3.25°C"}, {0, "0.00°C"}, {std::nullopt, ""}};
    for (const auto& c : cases) {
        air->ClearValues();
        if (c.reading)
            air->AddValue(true, 45000, *c.reading, window->Settings);
        // The idle handler is called directly, so the panel is read right after exactly one
        // refresh.
        window->AppEvents1Idle();
        EXPECT_EQ(window->sbAirTempPanels[1]->Text(), QString::fromUtf8(c.shown)) << c.shown;
    }
    window->close();
}

} // namespace
