// "Параметры порта...": an open port takes the new line settings at once (a line that cannot
// take them keeps its own, and the operator is told); a closed one keeps them for its opening,
// and the dialog says so.
#include "ScriptedModal.h"
#include "comm/SimulatedPort.h"

#include "app/dialogs/FPortConfig.h"
#include "comm/CommPort.h"
#include "platform/posix/SystemError.h"

#include <QComboBox>
#include <QLabel>

#include <cerrno>
#include <termios.h>

namespace {

class PortParametersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.Start();
        ASSERT_NO_FATAL_FAILURE(OpenOnSimulatedLine(port, home, sim, 4, QuickTimeOuts()));
    }

    // The dialog answered with 9600 baud; whether it said the values wait for the opening.
    bool ChooseSlowerRate(bool& toldLater)
    {
        modal.ThenDialog([&toldLater](QDialog& dialog) {
            auto* rate = dialog.findChild<QComboBox*>(QStringLiteral("cbBaudRate"));
            rate->setCurrentIndex(rate->findData(9600));
            toldLater = dialog.findChild<QLabel*>(QStringLiteral("lbNextOpening")) != nullptr;
            return int(QDialog::Accepted);
        });
        return ShowPortConfigDialog(port, &modal.Window);
    }

    speed_t LineSpeed() const
    {
        termios line{};
        EXPECT_EQ(tcgetattr(port.Handle(), &line), 0);
        return cfgetospeed(&line);
    }

    PortHome home;
    ft3sim::Simulator sim;
    TCommPort port;
    TScriptedModal modal;
};

} // namespace

TEST_F(PortParametersTest, AnOpenPortTakesThemAtOnce)
{
    ASSERT_EQ(LineSpeed(), speed_t(B19200));
    bool toldLater = true;
    EXPECT_TRUE(ChooseSlowerRate(toldLater));
    EXPECT_FALSE(toldLater);
    EXPECT_EQ(port.Param().BaudRate, 9600u);
    EXPECT_EQ(LineSpeed(), speed_t(B9600));
    EXPECT_TRUE(modal.questions.empty());
}

TEST_F(PortParametersTest, AClosedPortKeepsThemForItsOpeningAndSaysSo)
{
    port.SetEnable(false);
    bool toldLater = false;
    EXPECT_TRUE(ChooseSlowerRate(toldLater));
    EXPECT_TRUE(toldLater);
    EXPECT_EQ(port.Param().BaudRate, 9600u);
    EXPECT_TRUE(modal.questions.empty());
    port.SetEnable(true);
    ASSERT_TRUE(port.Enable());
    EXPECT_EQ(LineSpeed(), speed_t(B9600));
}

// The device gone under an open port: the line cannot be set up, its settings stay as they were.
TEST_F(PortParametersTest, ALineThatCannotTakeThemKeepsItsOwnAndTheOperatorIsTold)
{
    sim.Vanish();
    bool toldLater = true;
    modal.ThenAnswer(QMessageBox::Ok);
    EXPECT_FALSE(ChooseSlowerRate(toldLater));
    EXPECT_FALSE(toldLater);
    EXPECT_EQ(port.Param().BaudRate, 19200u);
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_EQ(modal.questions[0],
              QStringLiteral("Параметры порта не изменены !\n") + QString::fromStdString(SystemErrorText(EIO)));
    EXPECT_EQ(modal.icons[0], QMessageBox::Warning);
}
