// The local-block dialog: switching a block through the commutator of a simulated line, the
// retries and the result line, and a switch pressed while a pass polls the blocks.
#include "ScriptedModal.h"
#include "comm/ControllerLine.h"
#include "comm/FT3TestUtil.h"
#include "core/PassGate.h"

#include "app/dialogs/FMBDrive.h"
#include "app/dialogs/FProgress.h"
#include "core/Device/Silos.h"
#include "core/Device/TIT.h"
#include "core/Exchange/BaseSendTH.h"
#include "core/Exchange/CommutatorCommands.h"
#include "core/Monitor.h"
#include "tools/ft3sim/LocalBlock.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "support/WaitFor.h"

namespace {

class MBDriveTest : public ControllerLine {
protected:
    // The dialog works in a context of its own, whose line is the simulated one and whose log
    // lines are kept with the fixture's.
    MBDriveTest()
    {
        HardConfig = std::make_unique<THardConfig>(5, 2, 6);
        // Generous for replies that come; the tests of silence shorten it.
        Settings.TimeoutData = 2000;
        QObject::connect(&monitor.Log, &TExchangeLog::Line, &monitor.Log, [this](const QString& text, TColor colour) {
            std::lock_guard hold(logMutex);
            log.push_back({text.toStdString(), colour});
        }, Qt::DirectConnection);
        // Every switch runs under the progress dialog, which closes when the command has ended.
        modal.standingScripts[QStringLiteral("fmProgress")] = [](QDialog& shown) { return shown.exec(); };
    }
    void SetUp() override
    {
        sim.AddDevice(collector);
        sim.Start();
        ASSERT_NO_FATAL_FAILURE(OpenOnSimulatedLine(monitor.SharedCommPort.Port, home, sim, kPortNumber, QuickTimeOuts()));
        dialog.FormShow();
    }

    void Switch(int block, QPushButton* button)
    {
        dialog.edMB->setValue(block);
        button->click();
    }
    QString Result() const { return dialog.lbResult->text(); }

    // The attempt octets of the switch commands the commutator received.
    std::vector<int> Attempts() const
    {
        std::vector<int> attempts;
        for (const DynByteArray& request : Requests())
            attempts.push_back(request.at(8));
        return attempts;
    }

    static ft3sim::FaultRule Silence(int times)
    {
        ft3sim::FaultRule rule;
        rule.address = 0;
        rule.times = times;
        rule.faults.silent = true;
        return rule;
    }

    TMonitor monitor;
    Parameters& Settings = monitor.Settings;
    std::unique_ptr<THardConfig>& HardConfig = monitor.HardConfig;
    TScriptedModal modal;
    TfmMBDrive dialog{monitor, &modal.Window};
};

} // namespace

TEST_F(MBDriveTest, ControlsAndTheBlockRange)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Управление местным блоком"));
    EXPECT_EQ(dialog.findChild<QSpinBox*>("edMB"), dialog.edMB);
    EXPECT_EQ(dialog.findChild<QPushButton*>("btOn")->text(), QStringLiteral("Включить"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("btOff")->text(), QStringLiteral("Отключить"));
    EXPECT_EQ(dialog.findChild<QLabel*>("lbResult"), dialog.lbResult);
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Местный блок")));

    EXPECT_EQ(dialog.edMB->minimum(), 1);
    EXPECT_EQ(dialog.edMB->maximum(), 5);
    // Each showing takes the range anew and empties the result line.
    HardConfig = std::make_unique<THardConfig>(1, 2, 6);
    Settings.NoCom = true;
    dialog.btOn->click();
    EXPECT_FALSE(Result().isEmpty());
    modal.ThenDialog([this](QDialog& shown) {
        EXPECT_EQ(&shown, &dialog);
        EXPECT_TRUE(Result().isEmpty());
        EXPECT_EQ(dialog.edMB->maximum(), 1);
        dialog.edMB->setValue(2);
        EXPECT_EQ(dialog.edMB->value(), 1);
        return int(QDialog::Rejected);
    });
    dialog.ShowModal();
}

TEST_F(MBDriveTest, SwitchingABlockOnAndOff)
{
    Switch(3, dialog.btOn);
    EXPECT_EQ(Requests(), std::vector<DynByteArray>{Hex("DB 00 FA 00 00 50 02 01 00")});
    EXPECT_EQ(sim.commutator().BlockOn(), 2);
    EXPECT_EQ(Result(), QStringLiteral("МБ включить - успешно"));
    // The frame sent in blue, the commutator's reply in green.
    EXPECT_EQ(Log(), (std::vector<LogLine>{Blue(BytesToHex(LastFrame())), {BytesToHex(LastReply()), kLogReply}}));

    Switch(3, dialog.btOff);
    EXPECT_EQ(Requests().back(), Hex("DB 00 FA 00 00 50 02 00 00"));
    EXPECT_EQ(sim.commutator().BlockOn(), -1);
    EXPECT_EQ(Result(), QStringLiteral("МБ отключить - успешно"));
}

// The attempt that is answered must be heard within the time-out however busy the machine is,
// so the silent ones wait the fixture's generous time-out too.
TEST_F(MBDriveTest, AFailedAttemptIsTriedAgainWithTheNextNumber)
{
    sim.AddFault(Silence(2));
    Switch(1, dialog.btOn);
    EXPECT_EQ(Attempts(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Requests()[1], Hex("DB 00 FA 00 00 50 00 01 01"));
    EXPECT_EQ(sim.commutator().BlockOn(), 0);
    EXPECT_EQ(Result(), QStringLiteral("МБ включить - успешно"));
}

TEST_F(MBDriveTest, FifteenFailuresLeaveTheLastMessage)
{
    // Nothing answers, so a short time-out decides nothing; the line may hear the last request
    // after the dialog has given up on it.
    Settings.TimeoutData = 60;
    sim.AddFault(Silence(-1));
    Switch(2, dialog.btOff);
    ASSERT_TRUE(sim.WaitForExchanges(kSwitchAttempts, std::chrono::seconds(20)));
    std::vector<int> expected(kSwitchAttempts);
    for (int i = 0; i < kSwitchAttempts; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(Attempts(), expected);
    EXPECT_TRUE(Result().startsWith(QStringLiteral("МБ отключить - Нет "))) << Result().toStdString();
    EXPECT_TRUE(Result().endsWith(QStringLiteral("для контроллера с адресом 0"))) << Result().toStdString();
    // No message box, no error for the program's handler: the line says it all.
    EXPECT_TRUE(modal.questions.empty());
    for (const LogLine& line : Log())
        EXPECT_NE(line.colour, kLogError) << line.text;
    // The form grows with the line.
    EXPECT_EQ(dialog.height(), dialog.lbResult->height() + 70);
}

TEST_F(MBDriveTest, WithoutAPortTheCommutatorIsTakenToAgree)
{
    Settings.NoCom = true;
    Switch(4, dialog.btOn);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Result(), QStringLiteral("МБ включить - успешно"));
    DynByteArray frame = Hex("DB 00 FA 00 00 50 03 01 00");
    MakePackageFT31(frame, 0);
    EXPECT_EQ(Log(), (std::vector<LogLine>{Blue(BytesToHex(frame)), {" 80 FA 00 00 00 D0 00 01 00 00", kLogReply}}));
}

// A commutator that refuses the command did not switch the block: each refusal is an attempt
// failed, and the last one's reason stays in the line as a silence's does.
TEST_F(MBDriveTest, ARefusalIsNoSuccess)
{
    sim.AddFault({.address = 0, .faults = {.refused = true}});
    Switch(2, dialog.btOn);
    EXPECT_EQ(Attempts().size(), size_t(kSwitchAttempts));
    EXPECT_EQ(Result(), QStringLiteral("МБ включить - Коммутатор КС-4 не принял команду \"Включить местный блок №2\""));
    EXPECT_TRUE(modal.questions.empty());

    // Accepted after one refusal: switched.
    sim.ClearFaults();
    sim.ClearExchanges();
    sim.AddFault({.address = 0, .times = 1, .faults = {.refused = true}});
    Switch(2, dialog.btOn);
    EXPECT_EQ(Attempts(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Result(), QStringLiteral("МБ включить - успешно"));
}

// The attempts wait for a silent commutator off the window's thread; "Прервать операцию" ends
// them before the next attempt, and the result line says the operator stopped them.
// The stop must come within the first attempt's time-out however late the line hears it: the
// fixture's generous one.
TEST_F(MBDriveTest, TheOperatorMayStopTheAttempts)
{
    sim.AddFault(Silence(-1));
    modal.standingScripts[QStringLiteral("fmProgress")] = [this](QDialog& shown) {
        auto& progress = static_cast<TfmProgress&>(shown);
        QTimer::singleShot(0, &progress, [&] {
            ASSERT_TRUE(WaitFor([&] { return !sim.Exchanges().empty(); }));
            progress.btCancel->click();
        });
        return progress.exec();
    };
    Switch(1, dialog.btOff);
    EXPECT_EQ(Attempts(), std::vector<int>{0}) << "no attempt after the stop";
    EXPECT_EQ(Result(), QStringLiteral("МБ отключить - Команда прервана оператором"));
    EXPECT_TRUE(modal.questions.empty());
}

// The switch pressed while a pass polls a block of several (the readings differing per block)
// goes out once the pass has ended, the progress dialog saying what it waits for, and the result
// line says so only then: every reading the pass stored is its own sensor's, and the block asked
// is the one switched on. An operator who will not wait stops it: nothing goes out, and the result
// line says it was not done.
TEST_F(MBDriveTest, ASwitchPressedDuringAPassGoesOutAfterIt)
{
    Settings.PauseMBOn = 0;
    Settings.PauseMBOff = 0;
    Settings.PauseRequest = 0;
    Settings.PollRepeats = 1;
    Settings.UseCheckSpeed = false;
    // Blocks 1 and 2, two suspensions of six sensors each: block 1 reads from 10 degrees up,
    // block 2 from 30.
    const auto celsius = [](int block, int silos, int tit) { return 10.0 + 20.0 * block + 6 * silos + tit; };
    std::vector<TSilos*> suspensions;
    for (int block : {0, 1})
        for (int s : {0, 1}) {
            TSilos* silos = HardConfig->GetMB(block)->GetSilos(s);
            suspensions.push_back(silos);
            for (int t = 0; t < 6; ++t) {
                TTIT& tit = *silos->GetTIT(t);
                tit.SetOff(kR0Ohm50);
                tit.SetMult(kMultOhm50);
                tit.SetTk(0);
                sim.localBlock().SetReadings(block, static_cast<uint16_t>(s * 6 + t),
                                             ft3sim::WordsForTemperature(celsius(block, s, t)));
            }
        }
    // Each block: switched on, twelve sensors, switched off.
    constexpr size_t kPassRequests = 2 * (1 + 12 + 1);

    const struct {
        const char* what;
        bool stopped;
        QString result;
        DynByteArray lastRequest;
        int blockOn;
    } cases[] = {
        {"waited for", false, QStringLiteral("МБ включить - успешно"), Hex("DB 00 FA 00 00 50 01 01 00"), 1},
        {"stopped while it waits", true, QStringLiteral("МБ включить - Команда прервана оператором"),
         Hex("DB 00 FA 00 00 50 01 00 00"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.ClearExchanges();
        sim.commutator().Reset();
        int ended = 0;
        QObject::connect(&monitor.Passes, &TPassRunner::Finished, &dialog, [&] { ++ended; });
        {
            // The pass is held between block 1's first and second sensor, as if the operator
            // pressed the button just then.
            TPassGate gate(monitor.Passes, QStringLiteral("Опрос ТД №2"));
            TBaseSendTH* pass = monitor.Passes.Create(Settings, suspensions);
            ASSERT_NE(pass, nullptr);
            pass->Start();
            ASSERT_TRUE(WaitFor([&] { return gate.Held(); }));

            QString note;
            size_t sentMeanwhile = 0;
            modal.standingScripts[QStringLiteral("fmProgress")] = [&](QDialog& shown) {
                auto& progress = static_cast<TfmProgress&>(shown);
                QTimer::singleShot(0, &progress, [&] {
                    WaitFor([&] { return !progress.lbNote->isHidden(); });
                    note = progress.lbNote->text();
                    sentMeanwhile = Requests().size();
                    if (c.stopped)
                        progress.btCancel->click();
                    gate.Open();
                });
                return progress.exec();
            };
            Switch(2, dialog.btOn);
            EXPECT_EQ(note, QStringLiteral("Ожидание окончания опроса: команда будет отправлена после него"));
            EXPECT_EQ(sentMeanwhile, 2u) << "block 1 switched on and its first sensor read, nothing else";
            EXPECT_EQ(Result(), c.result);
            ASSERT_TRUE(WaitFor([&] { return ended == 1; }));
            monitor.Passes.Release();
        }
        QObject::disconnect(&monitor.Passes, &TPassRunner::Finished, &dialog, nullptr);

        EXPECT_EQ(Requests().size(), kPassRequests + (c.stopped ? 0 : 1));
        EXPECT_EQ(Requests().back(), c.lastRequest);
        EXPECT_EQ(sim.commutator().BlockOn(), c.blockOn);
        // The words carry a temperature to a few hundredths of an ohm; the blocks lie 20 degrees apart.
        for (int block : {0, 1})
            for (int s : {0, 1})
                for (int t = 0; t < 6; ++t)
                    EXPECT_NEAR(HardConfig->GetMB(block)->GetSilos(s)->GetTIT(t)->GetValue(), celsius(block, s, t), 0.5)
                        << "block " << block + 1 << ", suspension " << s + 1 << ", sensor " << t + 1;
    }
}
