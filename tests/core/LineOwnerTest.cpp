// The line's one owner on the simulated line: a pass and a command that changes what the line
// answers (a block switched by hand) never overlap, whichever comes first, so every reading a
// pass stores is its own sensor's; a command that only reads takes its turn between the pass's
// exchanges, and one stopped while it waits goes out never.
#include "PassGate.h"
#include "PassTestSupport.h"

#include "comm/FT3Frame.h"
#include "core/Exchange/CommutatorCommands.h"
#include "core/Exchange/LineOwner.h"
#include "core/Exchange/SendTH.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <future>

using ft3sim::WordsForTemperature;

namespace {

// Two local blocks of one suspension of three sensors whose readings differ per block by 20
// degrees: a sensor read while the other block is switched on shows at once.
class LineOwnerTest : public PassTest {
protected:
    void SetUp() override
    {
        MakeTree(2, 1, 3);
        for (int block : {0, 1})
            for (int tit = 0; tit < 3; ++tit)
                sim.localBlock().SetReadings(block, static_cast<uint16_t>(tit), WordsForTemperature(Celsius(block, tit)));
        OpenLine();
    }

    static double Celsius(int block, int tit) { return 10.0 + 20.0 * block + tit; }

    void ExpectEverySensorsOwnReading()
    {
        for (int block : {0, 1})
            for (int tit = 0; tit < 3; ++tit)
                EXPECT_NEAR(Tit(block, 0, tit)->GetValue(), TemperatureOf(WordsForTemperature(Celsius(block, tit))), 1e-9)
                    << "block " << block << ", sensor " << tit;
    }

    std::unique_ptr<TSendTH> MakePass()
    {
        auto pass = std::make_unique<TSendTH>(runner, Settings);
        pass->SetClock(clock.Clock());
        pass->AddSilos(Silos(0, 0));
        pass->AddSilos(Silos(1, 0));
        return pass;
    }

    // The operator's command: block 2 switched on.
    void SwitchSecondBlockOn() { ASSERT_TRUE(SwitchMBCmd(line, Settings, {}, 1, true)); }

    // The whole pass over both blocks.
    const std::vector<std::string> kPass{"on 0", "0:0", "0:1", "0:2", "off 0", "on 1", "1:0", "1:1", "1:2", "off 1"};
};

} // namespace

// The pass is held between its first and second sensor of block 1, block 1 switched on.
TEST_F(LineOwnerTest, ACommandThatChangesTheLineWaitsForThePassAndAReadDoesNot)
{
    const auto pass = MakePass();
    TPassGate gate(runner, QStringLiteral("Опрос ТД №2"));   // goes first: a failed test lets the pass go
    pass->Start();
    ASSERT_TRUE(WaitFor([&] { return gate.Held(); }));

    // The switch is told that the pass holds the line, and waits.
    std::promise<TLineHolder> told;
    auto switched = std::async(std::launch::async, [&] {
        return line.Owner.RunCommand(TLineUse::ChangesState, [&] { SwitchSecondBlockOn(); }, {},
                                     [&](TLineHolder holding) { told.set_value(holding); });
    });
    std::future<TLineHolder> holder = told.get_future();
    ASSERT_EQ(holder.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the switch did not wait";
    EXPECT_EQ(holder.get(), TLineHolder::Pass);

    // A read goes out at once, between the pass's requests.
    EXPECT_TRUE(line.Owner.RunCommand(TLineUse::Reads, [&] {
        DynByteArray request = SensorRequest(2);
        MakePackageFT31(request, 0);
        line.Exchange(request, Settings.TimeoutData);
    }));
    // One stopped while it waits never goes out.
    bool ran = false;
    EXPECT_FALSE(line.Owner.RunCommand(TLineUse::ChangesState, [&] { ran = true; }, [] { return true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(LineTrace(), (std::vector<std::string>{"on 0", "0:0", "0:2"}));

    gate.Open();
    ASSERT_TRUE(owner.WaitForDone());
    pass->WaitFor();
    EXPECT_TRUE(switched.get());
    std::vector<std::string> expected = kPass;
    expected.insert(expected.begin() + 2, "0:2");
    expected.push_back("on 1");
    EXPECT_EQ(LineTrace(), expected);
    ExpectEverySensorsOwnReading();
    EXPECT_EQ(sim.commutator().BlockOn(), 1) << "the switch asked is done after the pass";
    EXPECT_EQ(line.Owner.Holder(), TLineHolder::None);
}

// A pass that starts while a command holds the line says so in its title and begins once the
// command has ended: it switches its blocks itself, after the command's switch.
TEST_F(LineOwnerTest, APassThatStartsDuringACommandBeginsAfterIt)
{
    TLineOwner::TTurn command = line.Owner.Take(TLineHolder::Command);
    ASSERT_TRUE(command);
    SwitchSecondBlockOn();
    const auto pass = MakePass();
    pass->Start();
    ASSERT_TRUE(WaitFor([&] { return owner.titles.contains(QStringLiteral("Ожидание окончания команды на линии")); }));
    EXPECT_EQ(line.Owner.Holder(), TLineHolder::Command);
    EXPECT_EQ(LineTrace(), std::vector<std::string>{"on 1"});

    command = {};
    ASSERT_TRUE(owner.WaitForDone());
    pass->WaitFor();
    std::vector<std::string> expected{"on 1"};
    expected.insert(expected.end(), kPass.begin(), kPass.end());
    EXPECT_EQ(LineTrace(), expected);
    ExpectEverySensorsOwnReading();
}

// Stopped while it waits for the command, the pass ends without a request or a reading: its end
// still reaches the window, and the line stays the command's.
TEST_F(LineOwnerTest, APassStoppedWhileItWaitsForTheLineEndsUnbegun)
{
    const TLineOwner::TTurn command = line.Owner.Take(TLineHolder::Command);
    const auto pass = MakePass();
    pass->Start();
    ASSERT_TRUE(WaitFor([&] { return owner.titles.contains(QStringLiteral("Ожидание окончания команды на линии")); }));
    pass->Terminate();
    ASSERT_TRUE(owner.WaitForDone());
    pass->WaitFor();
    EXPECT_EQ(owner.doneCount, 1);
    EXPECT_TRUE(sim.Exchanges().empty());
    for (int block : {0, 1})
        for (int tit = 0; tit < 3; ++tit)
            EXPECT_EQ(Tit(block, 0, tit)->PointCount(), 0);
    EXPECT_EQ(line.Owner.Holder(), TLineHolder::Command);
}
