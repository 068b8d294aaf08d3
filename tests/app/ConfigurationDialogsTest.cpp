// The configuration dialogs opened from the main window's actions on the demonstration
// configuration: what each shows, what OK writes back and that Cancel writes nothing.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "MainWindowUnderTest.h"
#include "app/board/BinPanel.h"
#include "app/board/BoardHost.h"
#include "app/board/FrameSiloBin.h"
#include "app/board/SiloBinGrid.h"
#include "app/detail/DetailTree.h"
#include "app/detail/DetailView.h"
#include "app/dialogs/FDetalTIT.h"
#include "app/dialogs/FGraphParam.h"
#include "app/dialogs/FHardCfg.h"
#include "app/dialogs/FProperties.h"
#include "app/dialogs/FSetMaxT.h"
#include "app/graph/SiloGraph.h"
#include "app/widgets/ColorPickerButton.h"
#include "core/Device/Device.h"
#include "core/Parameters.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QChart>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QValueAxis>

namespace {

// Each test gets its own main window, started on the demonstration configuration, whose dialogs
// and message boxes are answered by the scripts queued in modal rather than by a person.
class ConfigurationDialogsTest : public ::testing::Test {
protected:
    ConfigurationDialogsTest()
    {
        // The window keeps modal, so modal and folders are declared before window: they are built
        // before it and destroyed after it.
        window = std::make_unique<TMainWindowUnderTest>(QStringList{"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"}, modal);
        window->show();
        // Events queued by show are handled first, and only then is aList updated, so a test
        // starts with every action's state current.
        QCoreApplication::processEvents();
        window->aList.UpdateAll();
    }
    ~ConfigurationDialogsTest() override
    {
        // Modified is lowered before close whatever the test changed; reset then destroys the
        // window while modal still exists.
        window->Modified = false;
        window->close();
        window.reset();
    }

    // Declared first, so it is built before the window that starts on it.
    TAppFolders folders;
    TScriptedModal modal;
    // Held as the TfmMain base; the tests reach the window's members through it.
    std::unique_ptr<TfmMain> window;
};

// Queues one dialog for modal. The shown QDialog is cast, without a check, to Dialog, so the next
// dialog the action opens must be of that type. The script checks and edits the dialog and returns
// the button to press, and Press's result becomes the dialog's result.
template <class Dialog>
void ThenDialog(TScriptedModal& modal, std::function<QPushButton*(Dialog&)> script)
{
    // script is captured by value because the lambda runs later, when the action opens the dialog,
    // after this function has returned.
    modal.ThenDialog([script](QDialog& shown) {
        auto& dialog = static_cast<Dialog&>(shown);
        return TScriptedModal::Press(dialog, script(dialog));
    });
}

} // namespace

TEST_F(ConfigurationDialogsTest, HardwareDialogReplacesTheTreeOnlyOnOkAndAlwaysRebuildsTheBoard)
{
    // The address is kept to show that Cancel leaves the same configuration object in place.
    const THardConfig* before = window->HardConfig.get();
    window->HardConfig->Period = 1234;
    const QString layout = window->Settings.SiloBinsFile;
    // With the layout file removed, its reappearance after Cancel shows the board's layout is
    // saved even when the dialog is given up.
    QFile::remove(layout);
    ThenDialog<TfmHardCfg>(modal, [](TfmHardCfg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Конфигурация"));
        EXPECT_EQ(dialog.edBinCount->value(), 2);
        EXPECT_EQ(dialog.edDevCount->value(), 6);
        EXPECT_EQ(dialog.edTITCount->value(), 6);
        EXPECT_EQ(dialog.edSilBinCount->value(), 2);
        // The edits' maximums checked here are 6 sensors, 12 devices, 256 bins and 32 silo blocks.
        EXPECT_EQ(dialog.edTITCount->maximum(), 6);
        EXPECT_EQ(dialog.edDevCount->maximum(), 12);
        EXPECT_EQ(dialog.edBinCount->maximum(), 256);
        EXPECT_EQ(dialog.edSilBinCount->maximum(), 32);
        // Bin count changed to 5 and then cancelled, so Cancel has something to discard.
        dialog.edBinCount->setValue(5);
        return dialog.btnCancel;
    });
    ASSERT_TRUE(window->Execute(window->acHardCnfg));
    EXPECT_TRUE(QFileInfo::exists(layout)) << "the layout is saved before the board is cleared";
    EXPECT_EQ(window->HardConfig.get(), before);
    // Cancel still rebuilds the board: it comes back with the same 2 silo blocks and with
    // suspensions.
    EXPECT_EQ(window->Board->SiloBinCount(), 2);
    EXPECT_FALSE(window->Board->Suspensions().empty());

    ThenDialog<TfmHardCfg>(modal, [](TfmHardCfg& dialog) {
        dialog.edSilBinCount->setValue(3);
        dialog.edBinCount->setValue(4);
        dialog.edDevCount->setValue(3);
        dialog.edTITCount->setValue(5);
        return dialog.btnOk;
    });
    ASSERT_TRUE(window->Execute(window->acHardCnfg));
    // The silo-block count lands in Settings, while the other three counts land in HardConfig.
    EXPECT_EQ(window->Settings.SiloBinCount, 3);
    EXPECT_EQ(window->HardConfig->MBCount(), 4);
    EXPECT_EQ(window->HardConfig->SilosPerMB(), 3);
    EXPECT_EQ(window->HardConfig->TITPerSilos(), 5);
    EXPECT_EQ(window->HardConfig->Period, 1234);
    EXPECT_EQ(window->Board->SiloBinCount(), 3);
}

// The air sensor's page: the lists offer the positions of the counts in the edits; what is
// chosen is kept even when the counts are lowered afterwards; unchecking removes the sensor.
TEST_F(ConfigurationDialogsTest, AirSensorPositionsAsChosen)
{
    // One scripted run of the air sensor page and what HardConfig must hold after OK.
    struct Case {
        const char* name;
        bool use;
        // Indexes into cbAirMB, cbAirDev and cbAirTIT.
        int mb, dev, tit;          // items chosen (-1: none)
        // When not 0, edTITCount is set to this after the choice is made.
        int lowerTITCount;         // 0: the counts stay
        // Expected AirMB, AirSilos and AirTIT, -1 where none.
        int airMB, airSilos, airTIT;
        // Whether GetAirTIT finds a sensor. In "counts lowered after", TIT index 5 is kept but the
        // sensor count drops to 2, so no sensor is found.
        bool airSensor;
    } cases[] = {
        {"chosen", true, 1, 2, 3, 0, 1, 2, 3, true},
        {"unchecked", false, 1, 2, 3, 0, -1, -1, -1, false},
        {"counts lowered after", true, 0, 0, 5, 2, 0, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->HardConfig->AirMB = window->HardConfig->AirSilos = window->HardConfig->AirTIT = -1;
        ThenDialog<TfmHardCfg>(modal, [&c](TfmHardCfg& dialog) {
            EXPECT_FALSE(dialog.chUseAirTemp->isChecked());
            // With 4 devices the device list offers 4 items; the bin list offers 2 and the sensor
            // list's item 5 reads "№ 6".
            dialog.edDevCount->setValue(4);
            dialog.PageControl1->setCurrentWidget(dialog.taAir);
            EXPECT_EQ(dialog.cbAirMB->count(), 2);
            EXPECT_EQ(dialog.cbAirDev->count(), 4);
            EXPECT_EQ(dialog.cbAirTIT->itemText(5), QStringLiteral("№ 6"));
            EXPECT_FALSE(dialog.cbAirMB->isEnabled());
            dialog.chUseAirTemp->click();
            EXPECT_TRUE(dialog.cbAirMB->isEnabled());
            // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so
            // it is emitted by hand to run the dialog's handler as a click would.
            for (auto [list, item] : {std::pair{dialog.cbAirMB, c.mb}, {dialog.cbAirDev, c.dev}, {dialog.cbAirTIT, c.tit}}) {
                list->setCurrentIndex(item);
                emit list->activated(item);
            }
            // Unchecking after the choice must clear all three positions (-1).
            if (!c.use)
                dialog.chUseAirTemp->click();
            // The counts are on the first page, so the test returns there before lowering the
            // sensor count.
            dialog.PageControl1->setCurrentIndex(0);
            if (c.lowerTITCount)
                dialog.edTITCount->setValue(c.lowerTITCount);
            return dialog.btnOk;
        });
        ASSERT_TRUE(window->Execute(window->acHardCnfg));
        EXPECT_EQ(window->HardConfig->AirMB, c.airMB);
        EXPECT_EQ(window->HardConfig->AirSilos, c.airSilos);
        EXPECT_EQ(window->HardConfig->AirTIT, c.airTIT);
        EXPECT_EQ(window->HardConfig->GetAirTIT() != nullptr, c.airSensor);
    }
}

// Set-points and site details: Cancel leaves Settings as it was, while OK writes the edits back.
TEST_F(ConfigurationDialogsTest, SetPointsAndSiteDetailsAreWrittenOnlyOnSave)
{
    Parameters& s = window->Settings;
    s.MaxT = 30;
    s.ColorCheckT2 = clBlack;
    s.TextBreak = "X";
    s.UseCheckSpeed = false;
    s.CheckSpeed = 0.5;
    // The site details are cleared first so that Region, District and Elevator compare with empty
    // text after Cancel.
    s.Elevator = {};
    s.Elevator.Town = "Город";
    // The same edits run in both dialogs, so the only difference between them is the button
    // pressed.
    const auto edit = [](TfmSetMaxT& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры уставок"));
        EXPECT_EQ(dialog.edMaxT->value(), 30);
        EXPECT_EQ(dialog.edBrake->text(), "X");
        EXPECT_EQ(dialog.edCheckSpeed->minimum(), 0.5);
        EXPECT_EQ(dialog.edCheckSpeed->maximum(), 5);
        dialog.edMaxT->setValue(35);
        dialog.edCheckT1->setValue(0);
        dialog.edCheckT2->setValue(22);
        dialog.cpCheckT2->SetColor(0x00FFFF);
        dialog.edKz->setText("K3");
        dialog.cpColorKz->SetColor(0x800080);
        dialog.chUseSpeed->setChecked(true);
        dialog.edCheckSpeed->setValue(1.7);
        // The spin box clamps to its maximum, so CheckSpeed ends at 5 rather than 9.
        dialog.edCheckSpeed->setValue(9);   // above the range: 5
    };
    ThenDialog<TfmSetMaxT>(modal, [&](TfmSetMaxT& dialog) {
        edit(dialog);
        return dialog.btnCancel;
    });
    ASSERT_TRUE(window->Execute(window->acMaxT));
    EXPECT_EQ(s.MaxT, 30);
    // edKz was set to "K3" in the cancelled dialog, yet TextShort keeps its value.
    EXPECT_EQ(s.TextShort, QStringLiteral("КЗ"));
    EXPECT_FALSE(s.UseCheckSpeed);

    ThenDialog<TfmSetMaxT>(modal, [&](TfmSetMaxT& dialog) {
        edit(dialog);
        return dialog.btnOk;
    });
    ASSERT_TRUE(window->Execute(window->acMaxT));
    EXPECT_EQ(s.MaxT, 35);
    EXPECT_EQ(s.CheckT1, 0);
    EXPECT_EQ(s.CheckT2, 22);
    EXPECT_EQ(s.ColorCheckT2, 0x00FFFFu);
    EXPECT_EQ(s.TextShort, "K3");
    EXPECT_EQ(s.ColorKz, 0x800080u);
    EXPECT_TRUE(s.UseCheckSpeed);
    EXPECT_DOUBLE_EQ(s.CheckSpeed, 5);

    // Cancel runs first, so the empty fields it must leave are not yet written by the saving run.
    for (bool save : {false, true}) {
        ThenDialog<TfmProperties>(modal, [save](TfmProperties& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ввод реквизитов"));
            EXPECT_EQ(dialog.edCity->text(), QStringLiteral("Город"));
            dialog.edRegion->setText("Область 1");
            dialog.edArea->setText("Район 2");
            dialog.edElevator->setText("Элеватор 3");
            return save ? dialog.btnOk : dialog.btnCancel;
        });
        ASSERT_TRUE(window->Execute(window->acSetProp));
        EXPECT_EQ(s.Elevator.Region, save ? "Область 1" : "");
        EXPECT_EQ(s.Elevator.District, save ? "Район 2" : "");
        EXPECT_EQ(s.Elevator.Elevator, save ? "Элеватор 3" : "");
        // edCity is never edited, so Town stays "Город" in both runs.
        EXPECT_EQ(s.Elevator.Town, QStringLiteral("Город"));
    }
}

// A sensor without R0 shows the 53-ohm type and gets it on saving; with "Применить ко всем
// выбранным силосам" the selected suspensions of both blocks take the calibration.
TEST_F(ConfigurationDialogsTest, CalibrationInstallsTheShownSensorsAndCopiesToTheSelected)
{
    const std::vector<TSilos*> first = window->Board->FrameSuspensions(0);
    const std::vector<TSilos*> second = window->Board->FrameSuspensions(1);
    ASSERT_GE(first.size(), 3u);
    ASSERT_GE(second.size(), 2u);
    TSilos* shown = first[0];
    // Sensor 0 without an R0 offset and sensor 1 at 50 give the two types the dialog must show.
    shown->GetTIT(0)->SetOff(0);
    shown->GetTIT(1)->SetOff(50);
    // first[0], first[1] and second[0] are selected; second[1] and first[2] are not.
    for (TSilos* selected : {first[0], first[1], second[0], second[1]})
        selected->Selected = selected != second[1];
    first[2]->Selected = false;
    // An unselected suspension's own correction, which the copy must leave at 0.5.
    second[1]->GetTIT(5)->SetTk(0.5);
    DetalViewOf(*window->vtDetal)->ShowSilosDetail("Силос", shown);

    // Rows: the top sensor first.
    ThenDialog<TfmDetalTIT>(modal, [&](TfmDetalTIT& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Корректировка температур"));
        EXPECT_EQ(dialog.Silos(), shown);
        // Rows run from the top sensor down: row 5 is sensor 0 ("53 Ом", 4.4084) and row 4 is
        // sensor 1 ("50 Ом", 4.6729).
        EXPECT_EQ(dialog.R0Lists.size(), 6u);
        EXPECT_EQ(dialog.R0Lists[5]->currentText(), QStringLiteral("53 Ом"));
        EXPECT_EQ(dialog.Coefficients[5]->text(), "4.4084");
        EXPECT_EQ(dialog.R0Lists[4]->currentText(), QStringLiteral("50 Ом"));
        EXPECT_EQ(dialog.Coefficients[4]->text(), "4.6729");
        // Choosing item 1 in row 4 switches its coefficient to 4.4084; this happens only in the
        // cancelled run.
        dialog.R0Lists[4]->setCurrentIndex(1);
        EXPECT_EQ(dialog.Coefficients[4]->text(), "4.4084");
        dialog.Corrections[0]->setValue(-1.25);
        dialog.chAllDev->setChecked(true);
        return dialog.btnCancel;
    });
    ASSERT_TRUE(window->Execute(window->acTITParam));
    EXPECT_EQ(shown->GetTIT(0)->Off(), 0);
    EXPECT_EQ(shown->GetTIT(1)->Off(), 50);

    ThenDialog<TfmDetalTIT>(modal, [&](TfmDetalTIT& dialog) {
        dialog.Corrections[0]->setValue(-1.25);   // the top sensor: index 5
        dialog.chAllDev->setChecked(true);
        return dialog.btnOk;
    });
    ASSERT_TRUE(window->Execute(window->acTITParam));
    // Sensor 0 had no R0 offset and gets 53 with its coefficient only because OK installs the
    // shown type.
    EXPECT_EQ(shown->GetTIT(0)->Off(), 53);
    EXPECT_DOUBLE_EQ(shown->GetTIT(0)->Mult(), 4.4084);
    EXPECT_EQ(shown->GetTIT(1)->Off(), 50);
    EXPECT_DOUBLE_EQ(shown->GetTIT(1)->Mult(), 4.6729);
    EXPECT_DOUBLE_EQ(shown->GetTIT(5)->Tk(), -1.25);
    // The selected suspensions of both blocks receive the calibration, while second[1] and
    // first[2] keep theirs.
    for (TSilos* selected : {first[1], second[0]}) {
        EXPECT_EQ(selected->GetTIT(0)->Off(), 53);
        EXPECT_DOUBLE_EQ(selected->GetTIT(0)->Mult(), 4.4084);
        EXPECT_DOUBLE_EQ(selected->GetTIT(5)->Tk(), -1.25);
    }
    EXPECT_DOUBLE_EQ(second[1]->GetTIT(5)->Tk(), 0.5);
    EXPECT_NE(first[2]->GetTIT(5)->Tk(), -1.25);
}

// Each header stands over its column (the corrections, the coefficients, the R0 lists), and the
// coefficients are written with the system's decimal separator, as the corrections are.
TEST_F(ConfigurationDialogsTest, CalibrationHeadersStandOverTheirColumnsAndNumbersShareOneSeparator)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TSilos* shown = window->Board->FrameSuspensions(0)[0];
    shown->GetTIT(0)->SetOff(0);
    shown->GetTIT(1)->SetOff(50);
    shown->GetTIT(1)->SetTk(0);
    DetalViewOf(*window->vtDetal)->ShowSilosDetail("Силос", shown);
    ThenDialog<TfmDetalTIT>(modal, [](TfmDetalTIT& dialog) {
        // The dialog is shown and its events are handled so that the layouts give the widgets
        // their geometry before positions are compared.
        dialog.show();
        QCoreApplication::processEvents();
        // x of the widget's centre in the dialog's coordinates.
        const auto centreOf = [&dialog](const QWidget* widget) {
            return widget->mapTo(&dialog, widget->rect().center()).x();
        };
        // Finds a label by its exact text. When none matches, the failure is recorded and the
        // dialog itself is returned so the other columns are still checked.
        const auto header = [&dialog](const char* text) {
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (label->text() == QString::fromUtf8(text))
                    return static_cast<const QWidget*>(label);
            ADD_FAILURE() << "no header " << text;
            return static_cast<const QWidget*>(&dialog);
        };
        const struct {
            const char* header;
            const QWidget* column;
        } columns[] = {{"Т коэф.", dialog.Corrections[5]}, {"Коэффициент", dialog.Coefficients[5]},
                       {"R нуля", dialog.R0Lists[5]}};
        // A header counts as over its column when the centres differ by at most 2 pixels.
        for (const auto& c : columns)
            EXPECT_NEAR(centreOf(header(c.header)), centreOf(c.column), 2) << c.header;
        // Under the Russian locale both columns use the comma.
        EXPECT_EQ(dialog.Coefficients[5]->text(), "4,4084");
        EXPECT_EQ(dialog.Coefficients[4]->text(), "4,6729");
        EXPECT_EQ(dialog.Corrections[4]->text(), "0,00");
        return dialog.btnCancel;
    });
    // The result is kept rather than asserted at once, so the locale is restored even when Execute
    // returns false.
    const bool ran = window->Execute(window->acTITParam);
    QLocale::setDefault(saved);
    EXPECT_TRUE(ran);
}

// The calibration of silo 12 (second block) given up: nothing changes, the operator's place
// included. As the dialog goes, the mouse comes back over the board; the detail and the chart
// stay on silo 12 instead of moving to the first block's focused silo.
TEST_F(ConfigurationDialogsTest, CancellingTheCalibrationKeepsTheOperatorsPlace)
{
    TfrSiLoBin& first = *window->Board->GetSiloBin(0);
    TfrSiLoBin& second = *window->Board->GetSiloBin(1);
    first.SetFocusedCell(0, 2);   // silo 3
    second.SetFocusedCell(1, 2);
    second.vtTree->setFocus();
    ASSERT_EQ(second.FocusedSilos()->GetName(), "12");
    const QString detail = window->gbDetal->title();
    ASSERT_TRUE(detail.endsWith(QStringLiteral(" силос 12"))) << detail.toStdString();
    ASSERT_EQ(window->Chart->chart()->title(), QStringLiteral("Температура силоса 12"));
    // Silo 12's sensor 0 correction, which the cancelled edit must not change.
    const double tk = second.FocusedSilos()->GetTIT(0)->Tk();

    window->vtDetal->setFocus();   // the dialog is opened from the detail's pop-up menu
    ThenDialog<TfmDetalTIT>(modal, [](TfmDetalTIT& dialog) {
        dialog.Corrections[5]->setValue(3.5);
        return dialog.btnCancel;
    });
    ASSERT_TRUE(window->Execute(window->acTITParam));
    // The Enter event stands for the mouse coming back over the board as the dialog goes, the
    // moment the detail could move to silo 3.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(window->BinPanel, &enter);

    EXPECT_EQ(window->gbDetal->title(), detail);
    EXPECT_EQ(window->Chart->chart()->title(), QStringLiteral("Температура силоса 12"));
    EXPECT_EQ(first.FocusedSilos()->GetName(), "3");
    EXPECT_EQ(second.FocusedSilos()->GetName(), "12");
    EXPECT_EQ(second.FocusedSilos()->GetTIT(0)->Tk(), tk);
}

TEST_F(ConfigurationDialogsTest, ChartSettingsEditACopyAndApplyItOnSave)
{
    Parameters& s = window->Settings;
    // Both ends 0 mean the automatic scale, so the dialog opens with AxisAutoCheck checked and the
    // edits disabled.
    s.ScaleMinT = 0;
    s.ScaleMaxT = 0;
    s.Lines[1].Width = 1;
    // With style 9 no point button is checked, so checkedId is -1.
    s.Lines[3].PointStyle = 9;   // no mark: a style the dialog does not offer
    s.Lines[3].ShowPoints = true;
    ThenDialog<TfmGraphParam>(modal, [](TfmGraphParam& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры графиков"));
        EXPECT_EQ(dialog.tcSeries->count(), 6);
        EXPECT_EQ(dialog.tcSeries->tabText(1), QStringLiteral("Датчик №2"));
        EXPECT_TRUE(dialog.AxisAutoCheck->isChecked());
        EXPECT_FALSE(dialog.AxisMinEdit->isEnabled());
        dialog.AxisAutoCheck->click();
        EXPECT_EQ(dialog.AxisMinEdit->value(), -1);
        EXPECT_EQ(dialog.AxisMaxEdit->value(), 1);
        EXPECT_TRUE(dialog.AxisMaxEdit->isEnabled());
        dialog.AxisMinEdit->setValue(10);
        dialog.AxisMaxEdit->setValue(40);
        dialog.tcSeries->setCurrentIndex(3);
        EXPECT_TRUE(dialog.chPoint->isChecked());
        EXPECT_EQ(dialog.rgPointItems->checkedId(), -1);
        dialog.tcSeries->setCurrentIndex(1);
        dialog.edLine->setValue(4);
        dialog.chPoint->setChecked(true);
        dialog.rgPointItems->button(6)->click();
        return dialog.btnCancel;
    });
    ASSERT_TRUE(window->Execute(window->acGraphParam));
    // After Cancel the scale and the line width stay as they were set above.
    EXPECT_EQ(s.ScaleMaxT, 0);
    EXPECT_EQ(s.Lines[1].Width, 1);

    // Changing the width on the second tab and saving without leaving it stores it.
    ThenDialog<TfmGraphParam>(modal, [](TfmGraphParam& dialog) {
        dialog.AxisAutoCheck->click();
        dialog.AxisMinEdit->setValue(10);
        dialog.AxisMaxEdit->setValue(40);
        dialog.tcSeries->setCurrentIndex(3);
        dialog.tcSeries->setCurrentIndex(1);
        dialog.edLine->setValue(4);
        dialog.chPoint->setChecked(true);
        dialog.rgPointItems->button(6)->click();
        return dialog.btnOk;
    });
    ASSERT_TRUE(window->Execute(window->acGraphParam));
    EXPECT_EQ(s.ScaleMinT, 10);
    EXPECT_EQ(s.ScaleMaxT, 40);
    EXPECT_EQ(s.Lines[1].Width, 4);
    EXPECT_TRUE(s.Lines[1].ShowPoints);
    EXPECT_EQ(s.Lines[1].PointStyle, 6);
    // Visiting tab 3 did not replace the style 9 the dialog does not offer.
    EXPECT_EQ(s.Lines[3].PointStyle, 9);
    EXPECT_FALSE(window->Chart->AutoScaleT());
    // OK applies the scale to the chart too: no automatic scale, axis from 10 to 40.
    EXPECT_EQ(window->Chart->AxisT()->min(), 10);
    EXPECT_EQ(window->Chart->AxisT()->max(), 40);

    // Minimum 0 and maximum 0: automatic at the next opening; a minimum above the maximum is
    // brought down to it.
    s.ScaleMinT = 50;
    // A minimum of 50 above a maximum of 20 opens with the minimum shown as 20.
    s.ScaleMaxT = 20;
    ThenDialog<TfmGraphParam>(modal, [](TfmGraphParam& dialog) {
        EXPECT_EQ(dialog.AxisMinEdit->value(), 20);
        dialog.AxisMinEdit->setValue(0);
        dialog.AxisMaxEdit->setValue(0);
        return dialog.btnOk;
    });
    // Saving 0 and 0 brings the automatic scale back at the next opening.
    ASSERT_TRUE(window->Execute(window->acGraphParam));
    ThenDialog<TfmGraphParam>(modal, [](TfmGraphParam& dialog) {
        EXPECT_TRUE(dialog.AxisAutoCheck->isChecked());
        EXPECT_FALSE(dialog.AxisMinEdit->isEnabled());
        EXPECT_FALSE(dialog.AxisMaxEdit->isEnabled());
        return dialog.btnCancel;
    });
    ASSERT_TRUE(window->Execute(window->acGraphParam));
    EXPECT_TRUE(window->Chart->AutoScaleT());
}

// OK is refused in the dialog, with the reason, while the scale's minimum is not below its
// maximum (equal ends leave the chart no range either); both ends 0 is the automatic scale.
TEST_F(ConfigurationDialogsTest, ChartSettingsRefuseAMinimumNotBelowTheMaximum)
{
    // The one message shown for every refused case.
    const QString refusal = QStringLiteral("Минимум шкалы температуры должен быть меньше максимума.");
    const struct {
        double min, max;
        bool accepted;
    } cases[] = {
        {30, 20, false}, {20.1, 20, false}, {20, 20, false}, {-5, -5, false},
        {19.9, 20, true}, {-40, 60, true}, {-0.1, 0, true}, {0, 0, true},
    };
    Parameters& s = window->Settings;
    for (const auto& c : cases) {
        // Every case starts from -1 .. 1, so a refused case must leave exactly these values.
        s.ScaleMinT = -1;
        s.ScaleMaxT = 1;
        modal.questions.clear();
        int result = -1;
        modal.ThenDialog([&](QDialog& shown) {
            auto& dialog = static_cast<TfmGraphParam&>(shown);
            dialog.AxisMaxEdit->setValue(c.max);
            dialog.AxisMinEdit->setValue(c.min);
            // The refusal's message box appears while OK is being pressed, so its answer has to be
            // queued before Press.
            if (!c.accepted)
                modal.ThenAnswer(QMessageBox::Ok);
            result = TScriptedModal::Press(dialog, dialog.btnOk);
            return result;
        });
        ASSERT_TRUE(window->Execute(window->acGraphParam));
        EXPECT_EQ(result == QDialog::Accepted, c.accepted) << c.min << " .. " << c.max;
        // An accepted case shows no message; a refused one shows the refusal and nothing else.
        EXPECT_EQ(modal.questions, c.accepted ? std::vector<QString>{} : std::vector<QString>{refusal})
            << c.min << " .. " << c.max;
        EXPECT_EQ(s.ScaleMinT, c.accepted ? c.min : -1) << c.min << " .. " << c.max;
        EXPECT_EQ(s.ScaleMaxT, c.accepted ? c.max : 1) << c.min << " .. " << c.max;
    }
}
